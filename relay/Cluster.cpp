/*
 * Joins this relay node to the others through NATS: it announces the node, tracks which others are
 * alive, carries frames and seat requests between them, and keeps one bucket of open rooms and one
 * of recorded seats. start() connects, subscribes, opens the buckets and launches the heartbeat
 * thread; stop() takes all of it down and also cleans up after a failed start. Claims and rejoins
 * are request and reply pairs, so the fields one method writes must be read by its counterpart in
 * the same order. The heartbeat, the NATS handlers and outside callers share the peer map under
 * _mutex, while changes that nodes compete for in the buckets rest on revisions.
 */
#include "relay/Cluster.h"

// A build without the NATS client (a phone's, whose game runs only the in-process relay) has
// relay/ClusterAbsent.cpp instead.
#if LOBTOSS_RELAY_CLUSTER

#include <nats/nats.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "relay/RelayCore.h"

// Subjects: lobtoss.nodes (every node's announcement), lobtoss.to.NODE (frames for players on
// NODE), lobtoss.claim.NODE (requests to seat a player in one of NODE's open rooms). The lobby is
// the JetStream key-value bucket lobtoss_lobby: per room key, the one open room other nodes may
// claim ("NODE ROOM", or "-"), changed only by compare-and-set on its revision.
namespace relay {

namespace {

constexpr const char* BUCKET = "lobtoss_lobby";
constexpr const char* ROOMS = "lobtoss_rooms";
// Both claimListed() and rejoin() block their caller for up to this long when the other node stays
// silent, then return none.
constexpr int REQUEST_MS = 1000;

// Integers go out least significant byte first, whatever the machine's own order. Nothing in the
// message tags a field, so Reader must take the fields exactly in the order they were written.
struct Writer {
    std::vector<std::uint8_t> bytes;
    void u8(std::uint8_t v) { bytes.push_back(v); }
    // 258 becomes the bytes 2, 1, 0, 0.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void secret(const Secret& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void str(const std::string& s)
    {
        // The length has one byte, so a 300-byte string is sent as the count 255 and its first 255
        // bytes.
        const auto n = std::min<std::size_t>(s.size(), 255);
        u8(static_cast<std::uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// Reads in place without owning the buffer, which must outlive the reader. A short read turns ok
// false for good and later reads give zero or an empty string, so callers can read a whole message
// and test ok once. Callers also use p and left directly for the unprefixed rest of a message.
struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    bool ok = true;
    bool take(std::size_t n)
    {
        // Testing ok first keeps a failure in force: after an 8-byte read fails with 5 bytes left,
        // a 1-byte read fails too. The check moves nothing; the caller advances p and left itself.
        if (!ok || left < n)
            return ok = false;
        return true;
    }
    std::uint8_t u8()
    {
        if (!take(1))
            return 0;
        --left;
        return *p++;
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        if (!take(4))
            return 0;
        // Each byte is widened before the shift, since a plain int could not hold a byte of 128 or
        // more shifted by 24.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{p[i]} << (8 * i);
        p += 4, left -= 4;
        return v;
    }
    std::uint64_t u64()
    {
        std::uint64_t v = 0;
        if (!take(8))
            return 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{p[i]} << (8 * i);
        p += 8, left -= 8;
        return v;
    }
    void secret(Secret& out)
    {
        // On a short read `out` keeps what it held, so callers depend on ok and not on the
        // contents.
        if (!take(out.size()))
            return;
        std::memcpy(out.data(), p, out.size());
        p += out.size(), left -= out.size();
    }
    std::string str()
    {
        const std::size_t n = u8();
        if (!take(n))
            return {};
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n, left -= n;
        return s;
    }
};

// Room keys hold any bytes; bucket keys take few, so the lobby names a key by its hash.
std::string lobbyKey(const std::string& key)
{
    // Every node must derive the same name from the same key, so changing a constant here would
    // keep nodes of different builds from finding each other's rooms. The multiplication wraps
    // modulo 2^64.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key)
        h = (h ^ c) * 1099511628211ull;
    // The prefix, 16 hex digits and the terminator take 22 bytes.
    char out[32];
    std::snprintf(out, sizeof out, "open.%016llx", static_cast<unsigned long long>(h));
    return out;
}

// `found` tells a key with no entry, which must be created, from an entry holding "-", which must
// be updated at its revision. Both have an empty node.
struct Listed {
    bool found = false;
    std::uint64_t revision = 0;
    std::string node; // "" for "-"
    std::uint32_t room = 0;
};

// False means the read itself failed. A key with no entry is a success with `found` false.
bool readListed(kvStore* kv, const std::string& key, Listed& out)
{
    kvEntry* e = nullptr;
    const natsStatus s = kvStore_Get(&e, kv, key.c_str());
    out = {};
    if (s == NATS_NOT_FOUND)
        return true;
    if (s != NATS_OK)
        return false;
    out.found = true;
    out.revision = kvEntry_Revision(e);
    // The value carries a length and is not taken to be terminated. "n2 17" gives node n2 and room
    // 17, while "-" has no room to read and ends up as an empty node.
    std::istringstream text(std::string(static_cast<const char*>(kvEntry_Value(e)), kvEntry_ValueLen(e)));
    if (!(text >> out.node >> out.room) || out.node == "-")
        out.node.clear();
    kvEntry_Destroy(e);
    return true;
}

} // namespace

Digest digestOf(const Secret& secret)
{
    Digest d{};
    unsigned int n = 0;
    // SHA-256 always yields 32 bytes, exactly the size of Digest, so the length in n needs no
    // check.
    EVP_Digest(secret.data(), secret.size(), d.data(), &n, EVP_sha256(), nullptr);
    return d;
}

// stop() nulls the handles it releases, so after an explicit stop() this second run finds nothing
// left to release.
Cluster::~Cluster() { stop(); }

// Fails when the node cannot reach its peers: no connection, refused credentials or a failed
// subscription. Missing buckets do not fail it; the methods using them then do nothing or return
// none.
bool Cluster::start(std::string* error)
{
    const auto& o = _core.options;
    _node = o.node;
    // Only regions without an address of their own are announced as served here. The codes are
    // joined by spaces because onNodes() splits at whitespace, so "eu" and "us" become "eu us".
    for (const auto& r : o.regions)
        if (r.address.empty())
            _regions += (_regions.empty() ? "" : " ") + r.code;
    // stop() releases whatever was opened so far, which lets each later step bail out with one
    // call.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    natsOptions* opts = nullptr;
    if (natsOptions_Create(&opts) != NATS_OK)
        return fail("cannot set up the NATS client");
    std::vector<const char*> urls;
    for (const auto& u : o.nats)
        urls.push_back(u.c_str());
    natsOptions_SetServers(opts, urls.data(), static_cast<int>(urls.size()));
    // A token takes precedence over a user name when both are set.
    if (!o.natsToken.empty())
        natsOptions_SetToken(opts, o.natsToken.c_str());
    else if (!o.natsUser.empty())
        natsOptions_SetUserInfo(opts, o.natsUser.c_str(), o.natsPassword.c_str());
    const bool tls = !o.natsCa.empty() || std::any_of(o.nats.begin(), o.nats.end(), [](const std::string& u) {
        return u.starts_with("tls://");
    });
    if (tls) {
        // The client checks the chain and the name of the server it reached (its URL's host).
        if (natsOptions_SetSecure(opts, true) != NATS_OK) {
            // The options are held only by this local pointer, so stop() cannot free them and each
            // failing path has to.
            natsOptions_Destroy(opts);
            return fail(std::string("cannot set up TLS to NATS: ") + nats_GetLastError(nullptr));
        }
        if (!o.natsCa.empty() && natsOptions_LoadCATrustedCertificates(opts, o.natsCa.c_str()) != NATS_OK) {
            natsOptions_Destroy(opts);
            return fail("--nats-ca " + o.natsCa + ": not a readable PEM certificate");
        }
    }
    // A lost server is left for another of the list at once, and tried for as long as we live.
    natsOptions_SetAllowReconnect(opts, true);
    // -1 sets no limit on the attempts, which are 100 ms apart.
    natsOptions_SetMaxReconnect(opts, -1);
    natsOptions_SetReconnectWait(opts, 100);
    // With a ping each second and two allowed to go unanswered, a silent server is given up after
    // roughly three seconds and reconnecting begins.
    natsOptions_SetPingInterval(opts, 1000);
    natsOptions_SetMaxPingsOut(opts, 2);
    natsOptions_SetTimeout(opts, 2000);
    natsOptions_SetName(opts, ("lobtoss relay " + _node).c_str());
    // A frame for another node leaves at once, not at the client's next flush; and the nodes all
    // take the first server of the list while it lives, so a frame crosses no route between
    // servers.
    natsOptions_SetSendAsap(opts, true);
    natsOptions_SetNoRandomize(opts, true);
    const natsStatus s = natsConnection_Connect(&_nc, opts);
    // The connection keeps its own copy of the options, so they can go whether or not the connect
    // succeeded.
    natsOptions_Destroy(opts);
    if (s == NATS_CONNECTION_AUTH_FAILED || s == NATS_NOT_PERMITTED)
        return fail(std::string("NATS refused this node's credentials (") +
                    (o.natsToken.empty() && o.natsUser.empty() ? "none given: use --nats-credentials FILE"
                                                               : "see --nats-credentials") +
                    ")");
    if (s == NATS_SSL_ERROR)
        return fail(std::string("no TLS link to NATS (is --nats-ca the CA of the servers' certificates?): ") +
                    nats_GetLastError(nullptr));
    if (s != NATS_OK)
        return fail(std::string("cannot reach NATS: ") + natsStatus_GetText(s));
    // The handlers are static and receive `this` as their closure, so the object must stay in
    // place until stop() has drained the subscriptions.
    const std::pair<std::string, natsMsgHandler> subjects[] = {
        {"lobtoss.nodes", &Cluster::onNodes},
        {"lobtoss.to." + _node, &Cluster::onFrame},
        {"lobtoss.claim." + _node, &Cluster::onClaim},
        {"lobtoss.rejoin." + _node, &Cluster::onRejoin},
    };
    for (const auto& [subject, handler] : subjects) {
        natsSubscription* sub = nullptr;
        // Subscriptions made before a failing one are already in _subs, where stop() finds them.
        if (natsConnection_Subscribe(&sub, _nc, subject.c_str(), handler, this) != NATS_OK)
            return fail("cannot subscribe to " + subject);
        // Frames are not dropped for want of room in the client's queue.
        natsSubscription_SetPendingLimits(sub, -1, -1);
        _subs.push_back(sub);
    }
    // Waits for the server's answer, so the subscriptions are in place before the announcement
    // below invites other nodes to send here.
    natsConnection_Flush(_nc);

    if (natsConnection_JetStream(&_js, _nc, nullptr) == NATS_OK) {
        kvConfig cfg;
        kvConfig_Init(&cfg);
        cfg.Bucket = BUCKET;
        // One value per key is enough, because compare-and-set looks only at the latest revision.
        cfg.History = 1;
        // When creating fails, for instance because another node has already made the bucket with
        // other settings, the existing one is opened instead.
        if (js_CreateKeyValue(&_kv, _js, &cfg) != NATS_OK && js_KeyValue(&_kv, _js, BUCKET) != NATS_OK)
            _kv = nullptr;
        // The TTL is in nanoseconds: 3600 times 10^9 is one hour, counted from the record's last
        // write.
        kvConfig rooms;
        kvConfig_Init(&rooms);
        rooms.Bucket = ROOMS;
        rooms.History = 1;
        // A record whose room ended with its node, unasked for, goes by itself.
        rooms.TTL = 3600LL * 1000 * 1000 * 1000;
        if (js_CreateKeyValue(&_rooms, _js, &rooms) != NATS_OK && js_KeyValue(&_rooms, _js, ROOMS) != NATS_OK)
            _rooms = nullptr;
    }
    if (!_kv)
        _core.log("no lobby bucket in NATS (is JetStream on?): players meet only players of this node");
    // beat() waits before its first announcement, so this one spares the peers half a second of
    // not knowing the node.
    announce(false);
    _beat = std::thread([this] { beat(); });
    _core.log("node " + _node + " joined NATS at " + o.nats.front());
    return true;
}

void Cluster::stop()
{
    {
        // The flag changes under the mutex beat() waits with. Otherwise the notification could
        // fall between its check of the flag and its sleep, and the join would last until the next
        // beat.
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stopped.notify_all();
    // The thread must end before anything is released, as it publishes on _nc. It must also end
    // before the "down" below, or a late "up" would make the peers list this node again.
    if (_beat.joinable())
        _beat.join();
    if (_nc)
        announce(true);
    // Drained, so no handler still runs once we return.
    for (auto* sub : _subs)
        if (natsSubscription_Drain(sub) == NATS_OK)
            natsSubscription_WaitForDrainCompletion(sub, 1000);
    for (auto* sub : _subs)
        natsSubscription_Destroy(sub);
    _subs.clear();
    // The buckets and the JetStream context work through the connection, so they are destroyed
    // before it.
    if (_kv)
        kvStore_Destroy(_kv);
    _kv = nullptr;
    if (_rooms)
        kvStore_Destroy(_rooms);
    _rooms = nullptr;
    if (_js)
        jsCtx_Destroy(_js);
    _js = nullptr;
    if (_nc) {
        // Gives the "down" and any last replies up to 500 ms to leave.
        natsConnection_FlushTimeout(_nc, 500);
        natsConnection_Destroy(_nc);
    }
    _nc = nullptr;
}

void Cluster::announce(bool leaving)
{
    // onNodes() splits this at whitespace, so neither the node name nor the address may contain
    // any. A node n1 serving two regions sends "up n1 ADDRESS eu us"; one serving none sends just
    // a trailing space, which parses to no regions.
    const std::string text = leaving ? "down " + _node : "up " + _node + " " + _core.advertised + " " + _regions;
    natsConnection_Publish(_nc, "lobtoss.nodes", text.data(), static_cast<int>(text.size()));
}

void Cluster::beat()
{
    std::unique_lock lock(_stopMutex);
    // wait_for gives back the predicate's value: false after a full beat, which runs the body, and
    // true once stopping, which ends the thread. The lock is held during the body, so stop() waits
    // for a pass in progress.
    while (!_stopped.wait_for(lock, CLUSTER_BEAT, [this] { return _stopping; })) {
        announce(false);
        // Names are collected first so that nodeGone() runs with _mutex free. A call from there
        // into alive() or otherNodes() would otherwise lock the same mutex twice.
        std::vector<std::string> gone;
        {
            std::lock_guard peers(_mutex);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = _peers.begin(); it != _peers.end();) {
                // With a beat of 500 ms and an expiry of 2000 ms, a peer drops out after about
                // four missed announcements. As the check runs once a beat, that can be some 2.5
                // seconds after it was last heard.
                if (now - it->second.heard > NODE_EXPIRY) {
                    gone.push_back(it->first);
                    it = _peers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& node : gone) {
            _core.log("node " + node + " is gone");
            _core.lobby.nodeGone(node);
        }
    }
}

void Cluster::onNodes(natsConnection*, natsSubscription*, natsMsg* msg, void* self)
{
    auto& c = *static_cast<Cluster*>(self);
    // The text is copied, so the message can be destroyed before parsing.
    std::istringstream text(std::string(natsMsg_GetData(msg), natsMsg_GetDataLength(msg)));
    natsMsg_Destroy(msg);
    std::string what, node, address, region;
    // The node hears its own announcements too. Skipping them keeps it out of _peers, which is why
    // alive() is false for its own name.
    if (!(text >> what >> node) || node == c._node)
        return;
    bool gone = false;
    {
        std::lock_guard lock(c._mutex);
        if (what == "down") {
            // A "down" from a node already expired erases nothing, so the lobby is not told a
            // second time.
            gone = c._peers.erase(node) > 0;
        } else if (what == "up" && text >> address) {
            // Creates the peer on its first "up"; later ones replace the address and the regions
            // as a whole, so a region no longer announced disappears.
            Peer& p = c._peers[node];
            p.address = address;
            p.regions.clear();
            while (text >> region)
                p.regions.push_back(region);
            p.heard = std::chrono::steady_clock::now();
        }
    }
    // Runs after the lock is released, for the same reason as in beat().
    if (gone) {
        c._core.log("node " + node + " left");
        c._core.lobby.nodeGone(node);
    }
}

// A peer gives one entry per region it shares with this node, so two shared regions yield two
// entries with the same address.
std::vector<engine::net::RegionEntry> Cluster::otherNodes() const
{
    std::vector<engine::net::RegionEntry> out;
    std::lock_guard lock(_mutex);
    for (const auto& [node, p] : _peers)
        for (const auto& r : p.regions)
            if (_core.servesRegion(r))
                out.push_back({r, p.address});
    return out;
}

// Goes by the announcements alone, so a node that died a moment ago still counts as alive until
// beat() expires it.
bool Cluster::alive(const std::string& node) const
{
    std::lock_guard lock(_mutex);
    return _peers.count(node) > 0;
}

void Cluster::send(const std::string& node, std::uint64_t to, std::uint64_t from, engine::net::FrameType type,
                   std::span<const std::uint8_t> payload)
{
    // Each thread reuses its own buffer, which saves an allocation per frame and needs no lock.
    thread_local Writer w;
    w.bytes.clear();
    // The header is 8 + 8 + 1 = 17 bytes, and the payload takes the rest with no length of its
    // own. onFrame() depends on this layout.
    w.u64(to);
    w.u64(from);
    w.u8(static_cast<std::uint8_t>(type));
    w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
    const std::string subject = "lobtoss.to." + node;
    natsConnection_Publish(_nc, subject.c_str(), w.bytes.data(), static_cast<int>(w.bytes.size()));
}

void Cluster::onFrame(natsConnection*, natsSubscription*, natsMsg* msg, void* self)
{
    auto& c = *static_cast<Cluster*>(self);
    Reader r{reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(msg)),
             static_cast<std::size_t>(natsMsg_GetDataLength(msg))};
    // Declarators are initialised left to right, so `to` is read before `from`, as send() wrote
    // them.
    const std::uint64_t to = r.u64(), from = r.u64();
    const auto type = static_cast<engine::net::FrameType>(r.u8());
    // Only frame types a relay may send are passed on; short messages and other types are dropped.
    if (r.ok && engine::net::isFrameType(engine::net::FrameSide::FROM_RELAY, static_cast<std::uint8_t>(type))) {
        // What remains after the header is copied, because the message is destroyed below.
        std::vector<std::uint8_t> payload(r.p, r.p + r.left);
        c._core.fromCluster(to, from, type, std::move(payload));
    }
    natsMsg_Destroy(msg);
}

std::optional<Claim> Cluster::claimListed(const std::string& key, const RemoteSeat& me, Listing* refused)
{
    if (!_kv)
        return std::nullopt;
    Listed listed;
    // A listing of this node's own is skipped as well, since the request below is meant for
    // another node.
    if (!readListed(_kv, lobbyKey(key), listed) || listed.node.empty() || listed.node == _node || !alive(listed.node))
        return std::nullopt;
    Writer w;
    w.u32(listed.room);
    w.u64(me.session);
    w.str(_node);
    w.str(me.nickname);
    w.u8(me.holds);
    w.secret(me.secret);
    // The key goes last and without a length, so it may hold any bytes and exceed the 255 that
    // str() allows.
    w.bytes.insert(w.bytes.end(), key.begin(), key.end());
    natsMsg* reply = nullptr;
    const std::string subject = "lobtoss.claim." + listed.node;
    // On a timeout `refused` stays untouched: the room may still be open, so list() goes on
    // respecting that listing.
    if (natsConnection_Request(&reply, _nc, subject.c_str(), w.bytes.data(), static_cast<int>(w.bytes.size()),
                               REQUEST_MS) != NATS_OK)
        return std::nullopt;
    Reader r{reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(reply)),
             static_cast<std::size_t>(natsMsg_GetDataLength(reply))};
    Claim claim;
    claim.room = r.u32();
    claim.actor = r.u8();
    claim.waiting.node = listed.node;
    claim.waiting.session = r.u64();
    claim.waiting.actor = r.u8();
    claim.waiting.nickname = r.str();
    claim.waiting.holds = r.u8() == 1;
    r.secret(claim.waiting.secret);
    // An empty reply fails the first read, and actor 0 also counts as a refusal.
    const bool ok = r.ok && claim.actor != 0;
    natsMsg_Destroy(reply);
    // Only an answered refusal is noted, which allows list() to replace this entry although its
    // node is alive.
    if (!ok && refused)
        *refused = {listed.node, listed.room};
    return ok ? std::optional<Claim>(claim) : std::nullopt;
}

void Cluster::onClaim(natsConnection* nc, natsSubscription*, natsMsg* msg, void* self)
{
    auto& c = *static_cast<Cluster*>(self);
    Reader r{reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(msg)),
             static_cast<std::size_t>(natsMsg_GetDataLength(msg))};
    const std::uint32_t room = r.u32();
    RemoteSeat claimant;
    claimant.session = r.u64();
    claimant.node = r.str();
    claimant.nickname = r.str();
    claimant.holds = r.u8() == 1;
    r.secret(claimant.secret);
    // Everything after the fixed fields is the key, matching the way claimListed() appends it.
    const std::string key(reinterpret_cast<const char*>(r.p), r.left);
    Writer w;
    if (r.ok) {
        // The listing may be out of date by now, so the lobby decides whether the claimant gets
        // the seat. Without one, w stays empty.
        if (auto seated = c._core.lobby.seatRemote(room, key, claimant)) {
            w.u32(seated->room);
            w.u8(seated->actor);
            w.u64(seated->waiting.session);
            w.u8(seated->waiting.actor);
            w.str(seated->waiting.nickname);
            w.u8(seated->waiting.holds);
            w.secret(seated->waiting.secret);
            // Takes the entry off the list so that other nodes stop asking for this room.
            c.unlist(key, room);
        }
    }
    // An empty answer: that room is not open any more.
    if (const char* reply = natsMsg_GetReply(msg))
        natsConnection_Publish(nc, reply, w.bytes.data(), static_cast<int>(w.bytes.size()));
    natsMsg_Destroy(msg);
}

std::optional<Rejoined> Cluster::rejoin(const std::string& node, std::uint32_t room, std::uint8_t actor,
                                        const Secret& secret, std::uint32_t received, std::uint64_t session,
                                        const std::string& origin)
{
    // Saves the caller a wait of up to REQUEST_MS for a node already known to be gone.
    if (!alive(node))
        return std::nullopt;
    Writer w;
    w.u32(room);
    w.u8(actor);
    w.secret(secret);
    w.u32(received);
    w.u64(session);
    // Tells the answering node where frames for the rejoined player must go from now on.
    w.str(_node);
    w.str(origin);
    natsMsg* reply = nullptr;
    const std::string subject = "lobtoss.rejoin." + node;
    if (natsConnection_Request(&reply, _nc, subject.c_str(), w.bytes.data(), static_cast<int>(w.bytes.size()),
                               REQUEST_MS) != NATS_OK)
        return std::nullopt;
    Reader r{reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(reply)),
             static_cast<std::size_t>(natsMsg_GetDataLength(reply))};
    Rejoined back;
    back.room = r.u32();
    back.peer.node = node;
    back.peer.actor = r.u8();
    back.peer.session = r.u64();
    back.peer.nickname = r.str();
    r.secret(back.peer.secret);
    // Only a flag crosses the network, since steady_clock times of two machines cannot be
    // compared. The time away is counted afresh from here.
    back.peer.away = r.u8() == 1;
    if (back.peer.away)
        back.peer.awaySince = std::chrono::steady_clock::now();
    // Not part of the reply; it is set here for every peer taken over this way.
    back.peer.holds = true;
    back.nickname = r.str();
    // An empty answer, which onRejoin() sends when the seat is not given back, ends up here as
    // none.
    const bool ok = r.ok && back.peer.actor != 0;
    natsMsg_Destroy(reply);
    return ok ? std::optional<Rejoined>(back) : std::nullopt;
}

void Cluster::onRejoin(natsConnection* nc, natsSubscription*, natsMsg* msg, void* self)
{
    auto& c = *static_cast<Cluster*>(self);
    Reader r{reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(msg)),
             static_cast<std::size_t>(natsMsg_GetDataLength(msg))};
    const std::uint32_t room = r.u32();
    const std::uint8_t actor = r.u8();
    Secret secret{};
    r.secret(secret);
    const std::uint32_t received = r.u32();
    RemoteSeat asker;
    asker.session = r.u64();
    asker.node = r.str();
    const std::string origin = r.str();
    Writer w;
    if (r.ok) {
        auto back = c._core.lobby.giveBack(room, actor, secret, received, nullptr, &asker, origin);
        if (back && back->peer) {
            // The order must match rejoin(): room, then the peer's actor, session, nickname,
            // secret and away flag, and last the rejoiner's own nickname.
            w.u32(back->room->id);
            w.u8(back->peer->actor);
            w.u64(back->peer->id);
            w.str(back->peer->nickname);
            w.secret(back->peerSecret);
            w.u8(back->peerAway);
            w.str(back->nickname);
            // Its peer is on the asking node now: that is where its own token must lead.
            std::vector<std::uint8_t> token;
            {
                // The seats are searched under the room's mutex, while the delivery below happens
                // after it is released.
                std::lock_guard lock(back->room->mutex);
                for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
                    if (back->room->seats[i] == back->peer)
                        token = c._core.lobby.token(*back->room, i);
            }
            // A peer that is away has no link to receive the frame, so it is sent only to one that
            // is present.
            if (!back->peerAway && !token.empty())
                back->peer->deliver(engine::net::FrameType::SEAT, engine::net::encode(engine::net::Seat{token}));
        }
    }
    if (const char* reply = natsMsg_GetReply(msg))
        natsConnection_Publish(nc, reply, w.bytes.data(), static_cast<int>(w.bytes.size()));
    natsMsg_Destroy(msg);
}

namespace {
// Room numbers are counted per node, so the name keeps them apart: "room.n1.7". The key keeps its
// first node's name even after recover() moves the room; only the record's `at` changes.
std::string roomKey(const std::string& node, std::uint32_t room) { return "room." + node + "." + std::to_string(room); }

bool readRecord(kvStore* kv, const std::string& key, RoomRecord& out, std::uint64_t& revision)
{
    kvEntry* e = nullptr;
    if (kvStore_Get(&e, kv, key.c_str()) != NATS_OK)
        return false;
    revision = kvEntry_Revision(e);
    // The reader points into the entry, so kvEntry_Destroy() has to wait until all seats are
    // copied out.
    Reader r{static_cast<const std::uint8_t*>(kvEntry_Value(e)), static_cast<std::size_t>(kvEntry_ValueLen(e))};
    out = {};
    out.at = r.str();
    const int n = r.u8();
    // A record cut short stops the loop, whatever count it claims, and makes the result false.
    for (int i = 0; i < n && r.ok; ++i) {
        SeatRecord seat;
        seat.actor = r.u8();
        seat.nickname = r.str();
        if (r.take(seat.digest.size())) {
            std::memcpy(seat.digest.data(), r.p, seat.digest.size());
            r.p += seat.digest.size(), r.left -= seat.digest.size();
        }
        out.seats.push_back(seat);
    }
    kvEntry_Destroy(e);
    return r.ok;
}

std::vector<std::uint8_t> writeRecord(const RoomRecord& record)
{
    Writer w;
    w.str(record.at);
    // The count has one byte, so a record can hold at most 255 seats.
    w.u8(static_cast<std::uint8_t>(record.seats.size()));
    for (const auto& seat : record.seats) {
        w.u8(seat.actor);
        w.str(seat.nickname);
        w.bytes.insert(w.bytes.end(), seat.digest.begin(), seat.digest.end());
    }
    return w.bytes;
}
} // namespace

void Cluster::record(std::uint32_t room, const std::vector<SeatRecord>& seats)
{
    if (!_rooms)
        return;
    const auto value = writeRecord({_node, seats});
    std::uint64_t rev = 0;
    // Written without a revision check: the key carries this node's own name, and the latest seats
    // replace the earlier ones.
    kvStore_Put(&rev, _rooms, roomKey(_node, room).c_str(), value.data(), static_cast<int>(value.size()));
}

// The node is a parameter because a room recovered from another node is still filed under that
// node's name.
void Cluster::unrecord(const std::string& node, std::uint32_t room)
{
    if (_rooms)
        kvStore_Purge(_rooms, roomKey(node, room).c_str(), nullptr);
}

std::optional<RoomRecord> Cluster::recover(const std::string& node, std::uint32_t room, std::uint8_t actor,
                                           const Secret& secret, bool& taken)
{
    taken = false;
    if (!_rooms)
        return std::nullopt;
    const std::string key = roomKey(node, room);
    const Digest digest = digestOf(secret);
    for (int attempt = 0; attempt < 3; ++attempt) {
        RoomRecord record;
        std::uint64_t revision = 0;
        if (!readRecord(_rooms, key, record, revision))
            return std::nullopt;
        // The actor number and the digest must match in the same seat, so one player's secret does
        // not open the other's.
        const bool mine = std::any_of(record.seats.begin(), record.seats.end(),
                                      [&](const SeatRecord& s) { return s.actor == actor && s.digest == digest; });
        if (!mine)
            return std::nullopt;
        // The node asked first did not answer: gone, whatever its last announcement said.
        if (record.at == _node || (record.at != node && alive(record.at)))
            return record;
        // Its node is gone: the room is ours now, unless another node took it first.
        record.at = _node;
        // If n2 and n3 both read revision 5 and n2 writes first, n3's update fails. On its next
        // attempt n3 finds `at` naming n2 and, with n2 alive, returns that record with `taken`
        // false.
        const auto value = writeRecord(record);
        std::uint64_t rev = 0;
        if (kvStore_Update(&rev, _rooms, key.c_str(), value.data(), static_cast<int>(value.size()), revision) == NATS_OK) {
            taken = true;
            return record;
        }
    }
    return std::nullopt;
}

// Entries that are empty, this node's own, from a dead node or equal to `stale` are overwritten.
// False is returned only for another live node's listing, which the caller can then try to claim.
bool Cluster::list(const std::string& key, std::uint32_t room, const Listing* stale)
{
    if (!_kv)
        return true;
    const std::string k = lobbyKey(key);
    const std::string value = _node + " " + std::to_string(room);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Listed listed;
        if (!readListed(_kv, k, listed))
            return true;
        const bool refused = stale && listed.node == stale->node && listed.room == stale->room;
        if (!listed.node.empty() && listed.node != _node && alive(listed.node) && !refused)
            return false;
        std::uint64_t rev = 0;
        // Both writes fail if someone got in between: creating needs the key to be absent still,
        // updating needs the revision just read.
        const natsStatus s = listed.found ? kvStore_UpdateString(&rev, _kv, k.c_str(), value.c_str(), listed.revision)
                                          : kvStore_CreateString(&rev, _kv, k.c_str(), value.c_str());
        if (s == NATS_OK)
            return true;
        // Another node changed it between the read and the write: look again.
    }
    // After three lost races the room stays unlisted, and the caller gets the same answer as
    // without a bucket.
    return true;
}

void Cluster::unlist(const std::string& key, std::uint32_t room)
{
    if (!_kv)
        return;
    const std::string k = lobbyKey(key);
    Listed listed;
    // Another node may have replaced the entry meanwhile, and its listing must stay.
    if (readListed(_kv, k, listed) && listed.node == _node && listed.room == room) {
        std::uint64_t rev = 0;
        // Tied to the revision just read, so a listing written since then makes this fail and
        // survives. Writing "-" keeps the key in place, and the next list() updates it.
        kvStore_UpdateString(&rev, _kv, k.c_str(), "-", listed.revision);
    }
}

} // namespace relay

#endif // LOBTOSS_RELAY_CLUSTER
