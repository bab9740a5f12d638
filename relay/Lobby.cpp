/*
 * Pairs sessions into rooms of two and keeps the indexes that find a room again: by key while it
 * is open, by the remote player's node, by seat secret, and by having someone away. A player takes
 * the open room listed longest for its key or opens a new one. When the two players are on
 * different nodes, seatRemote() fills the place where the room is and mirror() builds its
 * counterpart for the claimant. If one side goes, the room is listed again for whoever stays.
 * _mutex is taken before a room's own mutex, and messages to players go out after both are
 * released.
 */
#include <algorithm>
#include <string>

#include "relay/RelayCore.h"

namespace relay {

// Both callers hold _mutex, so two joiners cannot race for the last free seat; the room's mutex is
// taken here as the inner lock.
void Lobby::seat(Room& room, const std::shared_ptr<Session>& s, JoinResult& r)
{
    std::lock_guard roomLock(room.mutex);
    // The peer is looked up before the newcomer sits down, otherwise the scan of an empty room
    // would find the newcomer itself.
    for (auto& seat : room.seats) {
        if (seat && !r.peer) {
            r.peer = seat;
            r.peerActor = seat->actor;
            r.peerNickname = seat->nickname;
        }
    }
    for (auto& seat : room.seats) {
        if (!seat) {
            seat = s;
            break;
        }
    }
    // Numbers count up over the room's life instead of following the seat index, so with nextActor
    // at 3 a newcomer in seat 0 becomes actor 3 and the next one 4.
    r.actor = room.nextActor++;
    // Actor numbers are one byte; a room that lived through 255 players starts again at 1.
    if (room.nextActor == 0)
        room.nextActor = 1;
    s->actor = r.actor;
    // Seats can be taken back only if both players asked for it; one player without holdsSeat
    // leaves the room without secrets, and leaving is then final.
    if (room.seats[0] && room.seats[1] && room.seats[0]->holdsSeat && room.seats[1]->holdsSeat)
        issue(room);
}

// The caller must hold _mutex. False means that nobody waits under this key, and then r is
// untouched.
bool Lobby::joinOpen(const std::shared_ptr<Session>& s, JoinResult& r)
{
    auto it = _open.find(s->key);
    if (it == _open.end() || it->second.empty())
        return false;
    std::shared_ptr<Room> room = it->second.front();
    // The list entry and listedOpen have to change together, because leave() uses openAt to erase
    // the entry whenever the flag is set.
    it->second.pop_front();
    room->listedOpen = false;
    if (it->second.empty())
        _open.erase(it);
    seat(*room, s, r);
    // seat() may just have issued the secrets, but it does not index them; without these entries
    // giveBack() could not find the room from a token's secret.
    if (room->rejoinable)
        for (const auto& secret : room->secrets)
            _bySecret[secret] = room;
    s->room = room;
    r.room = std::move(room);
    return true;
}

JoinResult Lobby::joinRandom(const std::shared_ptr<Session>& s)
{
    JoinResult r;
    std::lock_guard lock(_mutex);
    // The result can be ignored: when no room was open, r.room stays null and tells the caller so.
    joinOpen(s, r);
    return r;
}

JoinResult Lobby::create(const std::shared_ptr<Session>& s)
{
    JoinResult r;
    std::shared_ptr<Room> room;
    {
        std::lock_guard lock(_mutex);
        // Two players who both just found no open room meet here, rather than each waiting alone
        // in a room of their own.
        if (joinOpen(s, r))
            return r;
        // Checked only after joinOpen() failed, since joining an existing room adds none. At the
        // limit the caller gets a result with a null room and created false.
        if (_rooms >= _core.options.limits.maxRooms)
            return r;
        ++_rooms;
        room = std::make_shared<Room>();
        room->id = _nextId++;
        room->key = s->key;
        room->opened = Clock::now();
        // The region code is the one part of the key a log may show.
        room->region = s->key.substr(s->key.rfind('\n') + 1);
        seat(*room, s, r);
        r.created = true;
        auto& list = _open[s->key];
        // The position is kept so that leave() can take the room out of the middle of the list
        // without searching for it.
        room->openAt = list.insert(list.end(), room);
        room->listedOpen = true;
        s->room = room;
    }
    // Counting and logging need no index, so they run after _mutex is released and do not hold up
    // other joins.
    _core.roomsOpened.fetch_add(1, std::memory_order_relaxed);
    _core.log("room " + std::to_string(room->id) + " opened in region " + room->region);
    r.room = std::move(room);
    return r;
}

// Called with _mutex held. A room already listed is left alone: a second entry would overwrite
// openAt, and the first could no longer be erased. The room goes to the back of its key's list,
// behind those already waiting.
void Lobby::reopen(const std::shared_ptr<Room>& room)
{
    if (room->listedOpen)
        return;
    // The one left behind waits for a new opponent, as a newly created room would.
    auto& list = _open[room->key];
    room->openAt = list.insert(list.end(), room);
    room->listedOpen = true;
}

// Takes the session out of its room and reports in the Departure who has to be told: a present
// local peer, a remote player, or a record to withdraw. It sends nothing itself.
Departure Lobby::leave(Session& s)
{
    Departure d;
    std::shared_ptr<Room> room;
    bool empty = false;
    {
        std::lock_guard lock(_mutex);
        // Clearing the link first makes a second call for the same session harmless: it finds no
        // room and returns an empty Departure.
        room = std::move(s.room);
        s.room.reset();
        if (!room)
            return d;
        d.actor = s.actor;
        {
            std::lock_guard roomLock(room->mutex);
            d.rejoinable = room->rejoinable;
            for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i) {
                auto& seat = room->seats[i];
                if (room->rejoinable)
                    forget(room->secrets[i], room.get());
                if (seat.get() == &s) {
                    seat.reset();
                } else if (seat && room->away[i]) {
                    // Nobody is left to wait for it: its seat goes too.
                    seat->room.reset();
                    // The absent session is cut loose completely, so if its own leave() comes
                    // later it finds no room and does not count the room down twice.
                    seat->actor = 0;
                    seat.reset();
                } else if (seat) {
                    d.peer = seat;
                }
                room->away[i] = false;
            }
            room->rejoinable = false;
            _held.erase(room);
            // The remote player moves into the Departure before the room forgets it, as its node
            // and session are needed to tell it. The _byNode entry goes too, or nodeGone() would
            // later act on a room that no longer has a player there.
            if (room->remote) {
                forget(room->remote->secret, room.get());
                d.remote = std::move(room->remote);
                room->remote.reset();
                if (auto it = _byNode.find(d.remote->node); it != _byNode.end()) {
                    it->second.erase(room);
                    if (it->second.empty())
                        _byNode.erase(it);
                }
            }
        }
        s.actor = 0;
        // Only a present player on this node keeps the room. With the other player on another
        // node, d.peer is null and the room ends here.
        empty = !d.peer;
        if (empty) {
            if (room->listedOpen) {
                auto it = _open.find(room->key);
                it->second.erase(room->openAt);
                if (it->second.empty())
                    _open.erase(it);
                room->listedOpen = false;
            }
            --_rooms;
            // A room taken over from a lost node still has a record under that node's name, so the
            // caller gets the origin and id needed to withdraw it.
            if (!room->recordOrigin.empty()) {
                d.unrecord = room->recordOrigin;
                d.room = room->id;
                _recovered.erase(room->recordOrigin + " " + std::to_string(room->id));
            }
        } else if (!room->listedOpen) {
            reopen(room);
            d.reopened = room;
        }
    }
    if (empty) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - room->opened).count();
        _core.log("room " + std::to_string(room->id) + " closed in region " + room->region + " after " +
                  std::to_string(seconds) + " s, " + std::to_string(room->events.load()) + " events");
    }
    return d;
}

// Gives the free place in a listed room to a player of another node. It returns nullopt if the
// room was filled or closed since it was listed, and nothing has been changed in that case.
std::optional<Claim> Lobby::seatRemote(std::uint32_t roomId, const std::string& key, const RemoteSeat& claimant)
{
    Claim claim;
    std::shared_ptr<Session> waiting;
    std::vector<std::uint8_t> seatToken;
    {
        std::lock_guard lock(_mutex);
        auto it = _open.find(key);
        if (it == _open.end())
            return std::nullopt;
        auto at = std::find_if(it->second.begin(), it->second.end(), [&](const auto& r) { return r->id == roomId; });
        if (at == it->second.end())
            return std::nullopt;
        std::shared_ptr<Room> room = *at;
        std::lock_guard roomLock(room->mutex);
        for (auto& seat : room->seats)
            if (seat)
                waiting = seat;
        if (!waiting || room->remote)
            return std::nullopt;
        // From here on the claim stands: the room leaves the open list under the same lock that
        // found it, so no local joiner can take the place as well.
        it->second.erase(at);
        room->listedOpen = false;
        if (it->second.empty())
            _open.erase(it);
        claim.room = room->id;
        claim.actor = room->nextActor++;
        if (room->nextActor == 0)
            room->nextActor = 1;
        room->remote = claimant;
        room->remote->actor = claim.actor;
        _byNode[claimant.node].insert(room);
        claim.waiting = {_core.cluster->node(), waiting->id, waiting->actor, waiting->nickname, waiting->holdsSeat};
        // Only the waiting player's secret is made here, because issue() skips the empty seat; the
        // claimant brought its own. Both are indexed so that either player can come back through
        // this node.
        if (waiting->holdsSeat && claimant.holds) {
            issue(*room);
            const int w = room->seats[0] ? 0 : 1;
            claim.waiting.secret = room->secrets[w];
            _bySecret[room->secrets[w]] = room;
            _bySecret[claimant.secret] = room;
            seatToken = token(*room, w);
        }
    }
    // Its token first: the events that follow PEER_JOINED are counted.
    if (!seatToken.empty())
        waiting->deliver(engine::net::FrameType::SEAT, engine::net::encode(engine::net::Seat{seatToken}));
    waiting->deliver(engine::net::FrameType::PEER_JOINED,
                     engine::net::encode(engine::net::RoomPlayer{claim.actor, claimant.nickname}));
    return claim;
}

// Builds this node's room for a claim won on another node. It has the same id, the local player in
// seat 0 and the waiting player as remote, and it is not listed as open because it is already
// full.
JoinResult Lobby::mirror(const std::shared_ptr<Session>& s, const Claim& claim, const Secret& mine)
{
    JoinResult r;
    auto room = std::make_shared<Room>();
    room->id = claim.room;
    room->key = s->key;
    room->region = s->key.substr(s->key.rfind('\n') + 1);
    room->opened = Clock::now();
    room->seats[0] = s;
    // The next number must lie above both players: with actors 1 and 2 it is 3, and with 255 in
    // use the sum wraps to 0 and becomes 1.
    room->nextActor = static_cast<std::uint8_t>(std::max(claim.actor, claim.waiting.actor) + 1);
    if (room->nextActor == 0)
        room->nextActor = 1;
    room->remote = claim.waiting;
    room->rejoinable = s->holdsSeat && claim.waiting.holds;
    room->secrets[0] = mine;
    {
        std::lock_guard lock(_mutex);
        ++_rooms;
        _byNode[claim.waiting.node].insert(room);
        if (room->rejoinable) {
            _bySecret[mine] = room;
            _bySecret[claim.waiting.secret] = room;
        }
        s->actor = claim.actor;
        s->room = room;
    }
    _core.log("room " + std::to_string(room->id) + " of node " + claim.waiting.node + " joined in region " + room->region);
    r.room = std::move(room);
    r.actor = claim.actor;
    r.remotePeer = claim.waiting;
    r.peerActor = claim.waiting.actor;
    r.peerNickname = claim.waiting.nickname;
    return r;
}

// Returns the reopened room, or null if the message does not come from the session that is this
// room's remote player, so a late message cannot remove a newer opponent.
std::shared_ptr<Room> Lobby::remoteLeft(Session& s, std::uint64_t from, std::uint8_t& actor)
{
    std::lock_guard lock(_mutex);
    std::shared_ptr<Room> room = s.room;
    if (!room)
        return nullptr;
    {
        std::lock_guard roomLock(room->mutex);
        if (!room->remote || room->remote->session != from)
            return nullptr;
        actor = room->remote->actor;
        forget(room->remote->secret, room.get());
        // The local player's secret goes too: with the opponent gone for good there is no game to
        // come back to.
        for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
            forget(room->secrets[i], room.get());
        room->rejoinable = false;
        if (auto it = _byNode.find(room->remote->node); it != _byNode.end()) {
            it->second.erase(room);
            if (it->second.empty())
                _byNode.erase(it);
        }
        room->remote.reset();
    }
    reopen(room);
    return room;
}

bool Lobby::sharesRoom(const Session& s, std::uint64_t from) const
{
    std::lock_guard lock(_mutex);
    const auto& room = s.room;
    if (!room)
        return false;
    std::lock_guard roomLock(room->mutex);
    return room->remote && room->remote->session == from;
}

// Handles the loss of a whole node. Rooms that allow a return keep their remote player as away,
// while the others lose it at once and are listed open again.
void Lobby::nodeGone(const std::string& node)
{
    std::vector<std::pair<std::shared_ptr<Session>, std::uint8_t>> told, away;
    std::vector<std::shared_ptr<Room>> reopened;
    {
        std::lock_guard lock(_mutex);
        auto it = _byNode.find(node);
        if (it == _byNode.end())
            return;
        std::vector<std::shared_ptr<Room>> keep;
        for (const auto& room : it->second) {
            std::lock_guard roomLock(room->mutex);
            const std::uint8_t actor = room->remote ? room->remote->actor : 0;
            if (room->rejoinable && room->remote) {
                // Its player may take the seat back on another node.
                if (!room->remote->away) {
                    // Set only once, so a player already away keeps its first awaySince and gains
                    // no extra grace time.
                    room->remote->away = true;
                    room->remote->awaySince = Clock::now();
                    _held.insert(room);
                    for (auto& seat : room->seats)
                        if (seat)
                            away.emplace_back(seat, actor);
                }
                keep.push_back(room);
                continue;
            }
            room->remote.reset();
            for (auto& seat : room->seats)
                if (seat)
                    told.emplace_back(seat, actor);
            reopen(room);
            reopened.push_back(room);
        }
        _byNode.erase(it);
        // Rooms that still wait go back under the node's name, where leave(), expire() and
        // giveBack() look for them when the remote player is dropped.
        for (auto& room : keep)
            _byNode[node].insert(room);
    }
    for (auto& [s, actor] : away)
        s->deliver(engine::net::FrameType::PEER_AWAY, engine::net::encode(engine::net::PeerLeft{actor}));
    for (auto& [s, actor] : told)
        s->deliver(engine::net::FrameType::PEER_LEFT, engine::net::encode(engine::net::PeerLeft{actor}));
    // Listing comes last, after the player who stays was told that the other has left and after
    // _mutex is free.
    for (auto& room : reopened)
        _core.listOpen(room);
}

std::size_t Lobby::rooms() const
{
    std::lock_guard lock(_mutex);
    return _rooms;
}

} // namespace relay
