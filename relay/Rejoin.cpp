// Taking a seat back after a lost link: the seat's token, the seat held for the grace time, and
// the seat given back to a link on this node or on another.
#include <sys/random.h>

#include <algorithm>
#include <cstring>

#include "relay/RelayCore.h"

namespace relay {

using engine::net::FrameType;

// Fills the secret from the kernel's random source. getrandom may return fewer bytes than asked,
// or -1 when a signal interrupts it, so the loop asks for the rest until the array is full.
Secret makeSecret()
{
    Secret s{};
    std::size_t got = 0;
    while (got < s.size()) {
        const ssize_t n = ::getrandom(s.data() + got, s.size() - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    return s;
}

namespace {

// A token: the node holding the other seat ("" for a relay on its own), the room, the seat's
// actor, its secret. Only the secret is unguessable; the rest says where to ask.
struct Token {
    std::string node;
    std::uint32_t room = 0;
    std::uint8_t actor = 0;
    Secret secret{};
};

// Layout: one length byte, the node name, the room id with its low byte first, the actor, the
// secret. Room 0x01020304 is written as 04 03 02 01, whatever the byte order of the machine.
std::vector<std::uint8_t> writeToken(const Token& t)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(t.node.size()));
    out.insert(out.end(), t.node.begin(), t.node.end());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(t.room >> (8 * i)));
    out.push_back(t.actor);
    out.insert(out.end(), t.secret.begin(), t.secret.end());
    return out;
}

bool readToken(const std::vector<std::uint8_t>& in, Token& t)
{
    // The token comes from the client, so its size must match exactly before any part is read.
    // With a two-letter node name, 1 + 2 + 4 + 1 = 8 bytes precede the secret; a missing or an
    // extra byte is refused.
    if (in.empty() || in.size() != 1u + in[0] + 4 + 1 + t.secret.size())
        return false;
    t.node.assign(in.begin() + 1, in.begin() + 1 + in[0]);
    std::size_t at = 1u + in[0];
    t.room = 0;
    for (int i = 0; i < 4; ++i)
        t.room |= std::uint32_t{in[at + i]} << (8 * i);
    at += 4;
    t.actor = in[at++];
    std::copy(in.begin() + static_cast<std::ptrdiff_t>(at), in.end(), t.secret.begin());
    return true;
}

// Secrets are compared in full whatever they hold, so the time taken says nothing of them.
bool same(const Secret& a, const Secret& b)
{
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

// Finds the seat by the session object itself, not by its actor number, and returns -1 if it sits
// elsewhere. Callers hold the room's mutex.
int seatOf(const Room& room, const Session* s)
{
    for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
        if (room.seats[i].get() == s)
            return i;
    return -1;
}

} // namespace

// Erases the entry only while it still leads to this room. A seat taken back may have put the same
// secret under a newer room, and cleaning up the old one must not remove that. Needs _mutex.
void Lobby::forget(const Secret& secret, const Room* room)
{
    auto it = _bySecret.find(secret);
    if (it != _bySecret.end() && it->second.lock().get() == room)
        _bySecret.erase(it);
}

// Makes a fresh secret for each occupied seat, which replaces any from an earlier pairing. The
// callers enter them in _bySecret, and they hold the room's mutex.
void Lobby::issue(Room& room)
{
    room.rejoinable = true;
    for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
        if (room.seats[i])
            room.secrets[i] = makeSecret();
}

std::vector<std::uint8_t> Lobby::token(const Room& room, int seat) const
{
    Token t;
    // The token names the node where the other player is, as that one still has the room if this
    // node is lost. With both players here it is this node's own name, and without a cluster it is
    // empty.
    t.node = room.remote ? room.remote->node : (_core.cluster ? _core.cluster->node() : "");
    t.room = room.id;
    t.actor = room.seats[seat] ? room.seats[seat]->actor : 0;
    t.secret = room.secrets[seat];
    return writeToken(t);
}

// Called for a session whose seat may be kept. False means the seat cannot be held and nothing was
// changed; on true, peer or remote is set to the other player if that one is present.
bool Lobby::hold(Session& s, std::shared_ptr<Session>& peer, std::optional<RemoteSeat>& remote)
{
    std::lock_guard lock(_mutex);
    const auto room = s.room;
    if (!room || !room->rejoinable)
        return false;
    std::lock_guard roomLock(room->mutex);
    const int seat = seatOf(*room, &s);
    if (seat < 0)
        return false;
    // The session stays in its seat while away, because giveBack() needs its actor and nickname.
    // Being in _held is what makes expire() look at the room.
    room->away[seat] = true;
    room->awaySince[seat] = Clock::now();
    _held.insert(room);
    const int other = 1 - seat;
    if (room->seats[other] && !room->away[other])
        peer = room->seats[other];
    else if (room->remote && !room->remote->away)
        remote = room->remote;
    return true;
}

bool Lobby::remoteAway(Session& s, std::uint64_t from)
{
    std::lock_guard lock(_mutex);
    const auto room = s.room;
    if (!room)
        return false;
    std::lock_guard roomLock(room->mutex);
    // The sender must be the current remote player, and the room must allow a return; otherwise
    // the caller gets false and no wait begins.
    if (!room->remote || room->remote->session != from || !room->rejoinable)
        return false;
    room->remote->away = true;
    room->remote->awaySince = Clock::now();
    _held.insert(room);
    return true;
}

// Ends the waits that have lasted the full grace time. Under the locks it only collects the
// sessions concerned, since leave() takes _mutex itself and has to run after it is released.
void Lobby::expire(Clock::time_point now)
{
    const auto grace = _core.options.limits.rejoinGrace;
    std::vector<std::shared_ptr<Session>> gone;
    std::vector<std::pair<std::shared_ptr<Session>, std::uint8_t>> told;
    std::vector<std::shared_ptr<Room>> reopened;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _held.begin(); it != _held.end();) {
            const auto& room = *it;
            std::lock_guard roomLock(room->mutex);
            bool still = false;
            for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i) {
                if (!room->seats[i] || !room->away[i])
                    continue;
                // With a grace of 30 s, a seat away for 31 s is given up, while one away for 10 s
                // sets still and keeps the room in _held for the next pass.
                if (now - room->awaySince[i] >= grace)
                    gone.push_back(room->seats[i]);
                else
                    still = true;
            }
            if (room->remote && room->remote->away) {
                if (now - room->remote->awaySince >= grace) {
                    const std::uint8_t actor = room->remote->actor;
                    // A remote player has no Session here for leave() to work on, so its secret,
                    // its _byNode entry and its place in the room are removed by hand.
                    forget(room->remote->secret, room.get());
                    if (auto n = _byNode.find(room->remote->node); n != _byNode.end()) {
                        n->second.erase(room);
                        if (n->second.empty())
                            _byNode.erase(n);
                    }
                    room->remote.reset();
                    // Only a player who is present is told; one who is away has its own wait and
                    // is handled through gone or a later pass.
                    for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
                        if (room->seats[i] && !room->away[i])
                            told.emplace_back(room->seats[i], actor);
                    reopen(room);
                    reopened.push_back(room);
                } else {
                    still = true;
                }
            }
            // The room is dropped from _held once nobody in it is still within the grace time;
            // erase() returns the next position, so the loop goes on correctly.
            it = still ? std::next(it) : _held.erase(it);
        }
    }
    // Given up: as if the player had left (its peer hears PEER_LEFT now).
    for (auto& s : gone)
        s->tellLeft(leave(*s), true);
    for (auto& [s, actor] : told)
        s->deliver(FrameType::PEER_LEFT, engine::net::encode(engine::net::PeerLeft{actor}));
    for (auto& room : reopened)
        _core.listOpen(room);
}

// Gives a seat back to its owner, who is now either a session of this node (local) or a player on
// another node (remote); one of the two must be set. Returns nullopt, with the room unchanged, if
// the secret, room and actor do not fit together.
std::optional<Lobby::Back> Lobby::giveBack(std::uint32_t roomId, std::uint8_t actor, const Secret& secret,
                                           std::uint32_t received, const std::shared_ptr<Session>& local,
                                           const RemoteSeat* remote, const std::string& origin)
{
    Back b;
    {
        std::lock_guard lock(_mutex);
        auto found = _bySecret.find(secret);
        if (found != _bySecret.end())
            b.room = found->second.lock();
        else if (auto taken = _recovered.find(origin + " " + std::to_string(roomId)); taken != _recovered.end())
            b.room = taken->second.lock();
        if (!b.room || b.room->id != roomId)
            return std::nullopt;
        Room& room = *b.room;
        std::lock_guard roomLock(room.mutex);
        int seat = -1;
        for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
            if (room.seats[i] && room.seats[i]->actor == actor && same(room.secrets[i], secret))
                seat = i;
        // The returning player may have been the remote one. After a takeover only the digest of
        // its secret is known, so the offered secret is digested before comparing.
        const bool wasRemote = seat < 0 && room.remote && room.remote->actor == actor &&
                               (room.remote->byDigest ? room.remote->digest == digestOf(secret)
                                                      : same(room.remote->secret, secret));
        if (seat < 0 && !wasRemote)
            return std::nullopt;
        if (wasRemote) {
            b.nickname = room.remote->nickname;
            if (auto n = _byNode.find(room.remote->node); n != _byNode.end()) {
                n->second.erase(b.room);
                if (n->second.empty())
                    _byNode.erase(n);
            }
            room.remote.reset();
            // A remote player occupied no local seat, so it gets the one its opponent does not
            // use.
            seat = room.seats[0] ? 1 : 0;
        } else {
            const auto& old = room.seats[seat];
            // The nickname is copied first, because old refers to the seat itself, which is
            // emptied just below.
            b.nickname = old->nickname;
            // Without a room the old session's later leave() finds nothing to do and cannot take
            // the seat from the new link.
            old->room.reset();
            old->actor = 0;
        }
        room.seats[seat].reset();
        room.away[seat] = false;
        room.secrets[seat] = secret;
        if (local) {
            room.seats[seat] = local;
            local->room = b.room;
            local->actor = actor;
        } else {
            room.remote = *remote;
            room.remote->actor = actor;
            room.remote->nickname = b.nickname;
            room.remote->holds = true;
            room.remote->secret = secret;
            room.remote->away = false;
            // The secret itself is known from now on, so later checks compare it directly and no
            // longer use the digest.
            room.remote->byDigest = false;
            _byNode[remote->node].insert(b.room);
        }
        // For a player recovered by digest this is the first entry; for the others it is renewed
        // with the same room.
        _bySecret[secret] = b.room;
        b.actor = actor;
        const int other = 1 - seat;
        if (room.seats[other]) {
            b.peer = room.seats[other];
            b.peerAway = room.away[other];
            b.peerSecret = room.secrets[other];
        } else if (room.remote && local) {
            b.remotePeer = room.remote;
            b.peerAway = room.remote->away;
        }
        bool anyAway = room.remote && room.remote->away;
        for (bool a : room.away)
            anyAway = anyAway || a;
        // The other player may be away as well, and then the room stays in _held so that its wait
        // can still expire.
        if (!anyAway)
            _held.erase(b.room);
    }
    // The old link, if it still looks alive, is out of the room now; its own silence ends it.
    const auto back = engine::net::encode(engine::net::PeerBack{actor, received});
    // Only a present opponent hears of the return. In the remote case local is not null, since
    // remotePeer is set only for a local session.
    if (b.peer && !b.peerAway)
        b.peer->deliver(FrameType::PEER_BACK, back);
    else if (b.remotePeer && !b.peerAway && !b.remotePeer->node.empty())
        _core.cluster->send(b.remotePeer->node, b.remotePeer->session, local->id, FrameType::PEER_BACK, back);
    return b;
}

// Builds a room on this node for a player whose seat was given back by another node. It works like
// mirror(), but the actor numbers are the old ones and both secrets already exist.
JoinResult Lobby::mirrorBack(const std::shared_ptr<Session>& s, const Rejoined& back, std::uint8_t actor,
                             const Secret& secret)
{
    JoinResult r;
    auto room = std::make_shared<Room>();
    room->id = back.room;
    room->key = s->key;
    room->region = s->key.substr(s->key.rfind('\n') + 1);
    room->opened = Clock::now();
    room->seats[0] = s;
    room->secrets[0] = secret;
    room->rejoinable = true;
    room->remote = back.peer;
    room->nextActor = static_cast<std::uint8_t>(std::max(actor, back.peer.actor) + 1);
    if (room->nextActor == 0)
        room->nextActor = 1;
    {
        std::lock_guard lock(_mutex);
        ++_rooms;
        _byNode[back.peer.node].insert(room);
        _bySecret[secret] = room;
        _bySecret[back.peer.secret] = room;
        // If the opponent is away too, the new room must be in _held, or its wait would never end
        // on this node.
        if (back.peer.away)
            _held.insert(room);
        s->actor = actor;
        s->room = room;
    }
    r.room = std::move(room);
    r.actor = actor;
    r.remotePeer = back.peer;
    r.peerActor = back.peer.actor;
    r.peerNickname = back.peer.nickname;
    return r;
}

// Rebuilds a room from its record after the node that held it was lost. The caller's player is
// present, and the other one is entered as a remote player who is away, without a node until it
// comes back.
JoinResult Lobby::recovered(const std::shared_ptr<Session>& s, const std::string& origin, std::uint32_t roomId,
                           std::uint8_t actor, const Secret& secret, const RoomRecord& record)
{
    JoinResult r;
    auto room = std::make_shared<Room>();
    room->id = roomId;
    room->key = s->key;
    room->region = s->key.substr(s->key.rfind('\n') + 1);
    room->opened = Clock::now();
    room->seats[0] = s;
    room->secrets[0] = secret;
    room->rejoinable = true;
    room->recordOrigin = origin;
    for (const auto& seat : record.seats) {
        // The record lists the returning player too; only the other entry becomes the opponent.
        if (seat.actor == actor)
            continue;
        RemoteSeat other;
        other.actor = seat.actor;
        other.nickname = seat.nickname;
        other.holds = true;
        // A record holds digests and not secrets, so this seat cannot be put in _bySecret;
        // giveBack() checks it by digest.
        other.byDigest = true;
        other.digest = seat.digest;
        other.away = true;
        // The wait starts now, so the other player gets a full grace time from the takeover on.
        other.awaySince = Clock::now();
        room->remote = other;
        room->nextActor = static_cast<std::uint8_t>(std::max(actor, seat.actor) + 1);
    }
    if (room->nextActor == 0)
        room->nextActor = 1;
    {
        std::lock_guard lock(_mutex);
        ++_rooms;
        _bySecret[secret] = room;
        // The old node's name and the room id form the key under which the second player's
        // giveBack() finds this room, as its token still names that node.
        _recovered[origin + " " + std::to_string(roomId)] = room;
        if (room->remote)
            _held.insert(room);
        s->actor = actor;
        s->room = room;
    }
    r.room = room;
    r.actor = actor;
    if (room->remote) {
        r.remotePeer = room->remote;
        r.peerActor = room->remote->actor;
        r.peerNickname = room->remote->nickname;
    }
    return r;
}

// An absent session and its room own each other, so neither would be freed by itself. Cutting the
// links of the held rooms breaks that circle; the copy in _held keeps each room alive until its
// mutex is released.
void Lobby::clear()
{
    std::lock_guard lock(_mutex);
    for (const auto& room : _held) {
        std::lock_guard roomLock(room->mutex);
        for (auto& seat : room->seats) {
            if (seat)
                seat->room.reset();
            seat.reset();
        }
    }
    _held.clear();
    _bySecret.clear();
    _recovered.clear();
    _byNode.clear();
    _open.clear();
}

// Sends the seat's token, if there is one, and then JOINED. The token is read under the room's
// mutex, and it is skipped if this session has lost its seat in the meantime.
void Session::sayJoined(const JoinResult& r)
{
    if (r.room->rejoinable) {
        std::vector<std::uint8_t> token;
        {
            std::lock_guard lock(r.room->mutex);
            const int seat = seatOf(*r.room, this);
            if (seat >= 0)
                token = _core.lobby.token(*r.room, seat);
        }
        if (!token.empty())
            send(FrameType::SEAT, engine::net::encode(engine::net::Seat{token}));
    }
    engine::net::Joined joined{r.room->id, r.actor, r.created, {}};
    if (r.peer || r.remotePeer)
        joined.players.push_back({r.peerActor, r.peerNickname});
    joined.players.push_back({r.actor, nickname});
    // Players are listed by actor number and not with the peer first: actor 1 rejoining opposite
    // actor 2 gives 1, 2, the same order the other side would see.
    std::sort(joined.players.begin(), joined.players.end(), [](const auto& a, const auto& b) { return a.actor < b.actor; });
    send(FrameType::JOINED, engine::net::encode(joined));
}

// Tries three places in turn: this node if the token names it, the node the token names, and then
// whichever node the room's record points to. A seat found in none of them is answered with
// SEAT_GONE.
void Session::onRejoin(const engine::net::Frame& frame)
{
    using engine::net::JoinFailure;
    auto fail = [&](JoinFailure code) {
        send(FrameType::JOIN_FAILED, engine::net::encode(engine::net::JoinFailed{FrameType::REJOIN, code}));
    };
    if (_region.empty())
        return fail(JoinFailure::NOT_IN_REGION);
    if (room)
        return fail(JoinFailure::ALREADY_IN_ROOM);
    if (!_core.options.holdSeats)
        return fail(JoinFailure::SEAT_GONE);
    const auto rejoin = engine::net::decodeRejoin(frame.payload);
    Token t;
    if (!readToken(rejoin->token, t))
        return fail(JoinFailure::SEAT_GONE);
    holdsSeat = true;
    auto self = shared_from_this();
    Cluster* cluster = _core.cluster.get();
    const std::string here = cluster ? cluster->node() : "";
    JoinResult r;
    // The seat given back on this node: the room's other player is here (or on another node).
    auto tookHere = [&](Lobby::Back& back) {
        r.room = back.room;
        r.actor = back.actor;
        if (back.peer) {
            r.peer = back.peer;
            r.peerActor = back.peer->actor;
            r.peerNickname = back.peer->nickname;
            // The room's events stay on one thread, as at a join.
            if (&back.peer->worker() != &worker())
                _moveTo = &back.peer->worker();
        } else if (back.remotePeer) {
            r.remotePeer = back.remotePeer;
            r.peerActor = back.remotePeer->actor;
            r.peerNickname = back.remotePeer->nickname;
        }
        sayJoined(r);
        if ((back.peer || back.remotePeer) && back.peerAway)
            send(FrameType::PEER_AWAY, engine::net::encode(engine::net::PeerLeft{r.peerActor}));
    };
    // Without a cluster both names are empty and match. A token that names a node then goes to the
    // other branch, finds no cluster and ends in SEAT_GONE.
    if (t.node == here) {
        auto back = _core.lobby.giveBack(t.room, t.actor, t.secret, rejoin->received, self, nullptr);
        if (!back)
            return fail(JoinFailure::SEAT_GONE);
        tookHere(*back);
    } else {
        {
            std::lock_guard lock(earlyMutex);
            // Set before the other node is asked, since its player's messages can arrive as soon
            // as it gives the seat back, when this session has no room yet.
            awaitingSeat = true;
        }
        auto back = cluster ? cluster->rejoin(t.node, t.room, t.actor, t.secret, rejoin->received, id, t.node)
                            : std::nullopt;
        // The node the token names is gone: the room's record says who holds it now, or lets us
        // take it over.
        bool taken = false;
        std::optional<RoomRecord> record;
        if (!back && cluster)
            record = cluster->recover(t.node, t.room, t.actor, t.secret, taken);
        // The old node's name goes along as the origin, so that the node now holding the room can
        // find it among its recovered ones.
        if (record && record->at != here)
            back = cluster->rejoin(record->at, t.room, t.actor, t.secret, rejoin->received, id, t.node);
        std::vector<Early> ahead;
        {
            // The flag is cleared and the waiting messages are taken in one step under the lock,
            // so none can be added to early after it was emptied.
            std::lock_guard lock(earlyMutex);
            awaitingSeat = false;
            ahead.swap(early);
        }
        if (record && record->at == here) {
            // The other player may have taken the room over on this node already, so the existing
            // room is tried first. A new one is built from the record only if this call won the
            // takeover.
            if (auto given = _core.lobby.giveBack(t.room, t.actor, t.secret, rejoin->received, self, nullptr, t.node)) {
                tookHere(*given);
            } else if (taken) {
                r = _core.lobby.recovered(self, t.node, t.room, t.actor, t.secret, *record);
                sayJoined(r);
                if (r.remotePeer)
                    send(FrameType::PEER_AWAY, engine::net::encode(engine::net::PeerLeft{r.peerActor}));
            } else {
                return fail(JoinFailure::SEAT_GONE);
            }
        } else {
            if (!back)
                return fail(JoinFailure::SEAT_GONE);
            r = _core.lobby.mirrorBack(self, *back, t.actor, t.secret);
            sayJoined(r);
            if (back->peer.away)
                send(FrameType::PEER_AWAY, engine::net::encode(engine::net::PeerLeft{back->peer.actor}));
        }
        // Replayed last, when the room exists and JOINED has been sent; earlier the client would
        // get events of a room it does not know yet.
        for (auto& e : ahead)
            _core.fromCluster(id, e.from, e.type, std::move(e.payload));
    }
    _core.log("a seat of room " + std::to_string(t.room) + " was taken back");
}

// Passes the payload unchanged to the other player, here or on another node. The recipient is
// copied under the room's mutex and the sending is done after it; without a room the frame is
// ignored.
void Session::onResume(const engine::net::Frame& frame)
{
    if (!room)
        return;
    std::shared_ptr<Session> peer;
    std::optional<RemoteSeat> remote;
    {
        std::lock_guard lock(room->mutex);
        for (auto& seat : room->seats)
            if (seat && seat.get() != this)
                peer = seat;
        if (!peer && room->remote)
            remote = room->remote;
    }
    if (peer)
        peer->deliver(FrameType::RESUMED, frame.payload);
    else if (remote && !remote->away && !remote->node.empty())
        _core.cluster->send(remote->node, remote->session, id, FrameType::RESUMED, frame.payload);
}

} // namespace relay
