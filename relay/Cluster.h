#pragma once
// The relay nodes of a region, joined through NATS: who is alive, where the open rooms are, and
// the frames that go to a player on another node. NATS carries all of it; this is only the
// relay's use of it. Shared by the relay's source files only.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "relay/RelayServer.h"

struct __natsConnection;
struct __natsSubscription;
struct __natsMsg;
struct __jsCtx;
struct __kvStore;

namespace relay {

// What takes a seat back after a lost link; made from the system's random source.
using Secret = std::array<std::uint8_t, 16>;
Secret makeSecret();
// What the rooms bucket keeps of a secret (SHA-256): a seat is checked against it, never stored
// in clear.
using Digest = std::array<std::uint8_t, 32>;
Digest digestOf(const Secret& secret);

// One seat of a room whose two players are on one node, as the rooms bucket keeps it, so that the
// seats outlive the node.
struct SeatRecord {
    std::uint8_t actor = 0;
    std::string nickname;
    Digest digest{};
};
struct RoomRecord {
    std::string at; // the node holding the room now
    std::vector<SeatRecord> seats;
};

// A player seated on another node: frames for it are published to that node.
struct RemoteSeat {
    std::string node;
    std::uint64_t session = 0;
    std::uint8_t actor = 0;
    std::string nickname;
    bool holds = false; // it can take its seat back
    Secret secret{};
    bool away = false;  // its link or node is lost; the seat is held until awaySince + the grace time
    std::chrono::steady_clock::time_point awaySince;
    // A seat known from the rooms bucket only (its room's node died): checked by digest, and
    // nowhere to send to until its player is back.
    bool byDigest = false;
    Digest digest{};
};

// A seat taken back on another node than the one holding its room's other player.
struct Rejoined {
    std::uint32_t room = 0;
    RemoteSeat peer; // the other player, on the node that answered
    std::string nickname; // the rejoiner's, as its seat had it
};

// What a node answers when another one seats its player in one of its open rooms.
struct Claim {
    std::uint32_t room = 0;
    std::uint8_t actor = 0;     // the claimant's
    RemoteSeat waiting;         // the player who was waiting there
};

class Cluster {
public:
    explicit Cluster(RelayServer::Core& core) : _core(core) {}
    ~Cluster();
    bool start(std::string* error);
    void stop();

    const std::string& node() const { return _node; }
    // The other live nodes serving one of our regions, for the name server's list.
    std::vector<engine::net::RegionEntry> otherNodes() const;
    bool alive(const std::string& node) const;

    // The open room listed for `key` on another live node, seated for `s` there; none when no
    // room is listed, its node is gone or it filled meanwhile.
    // `refused`: the listing that was claimed in vain (its room filled), which list() may then
    // overwrite though its node lives.
    struct Listing {
        std::string node;
        std::uint32_t room = 0;
    };
    std::optional<Claim> claimListed(const std::string& key, const RemoteSeat& claimant, Listing* refused = nullptr);
    // Lists our open room under its key unless a live node's room is listed there already; then
    // false. Without the lobby bucket (JetStream unreachable) nothing is listed and true returned:
    // the node still matches its own players.
    bool list(const std::string& key, std::uint32_t room, const Listing* stale = nullptr);
    // Takes our room off the list, if it is still the one listed.
    void unlist(const std::string& key, std::uint32_t room);

    // Asks `node`, which holds the other seat of the room, to give a seat back to `s` of ours.
    std::optional<Rejoined> rejoin(const std::string& node, std::uint32_t room, std::uint8_t actor, const Secret& secret,
                                   std::uint32_t received, std::uint64_t session, const std::string& origin);

    // The rooms bucket: a same-node room's seats, kept while the room lives.
    void record(std::uint32_t room, const std::vector<SeatRecord>& seats);
    void unrecord(const std::string& node, std::uint32_t room);
    // The room `node` recorded, when `secret` is one of its seats': moved to this node when the
    // node holding it is gone (then `taken`; `node` itself counts as gone: it did not answer),
    // else where it is now.
    std::optional<RoomRecord> recover(const std::string& node, std::uint32_t room, std::uint8_t actor,
                                      const Secret& secret, bool& taken);

    // A relay frame for `to` on `node`, from `from` on this node (the receiver checks it still
    // shares a room with `from`).
    void send(const std::string& node, std::uint64_t to, std::uint64_t from, engine::net::FrameType type,
              std::span<const std::uint8_t> payload);

private:
    static void onNodes(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* self);
    static void onFrame(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* self);
    static void onClaim(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* self);
    static void onRejoin(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* self);
    void announce(bool leaving);
    void beat();

    RelayServer::Core& _core;
    std::string _node;
    std::string _regions; // served here, space-separated
    __natsConnection* _nc = nullptr;
    __jsCtx* _js = nullptr;
    __kvStore* _kv = nullptr;
    __kvStore* _rooms = nullptr;
    std::vector<__natsSubscription*> _subs;

    struct Peer {
        std::string address;
        std::vector<std::string> regions;
        std::chrono::steady_clock::time_point heard;
    };
    mutable std::mutex _mutex;
    std::map<std::string, Peer> _peers;
    std::mutex _stopMutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::thread _beat;
};

// Announcements every BEAT; a node not heard for NODE_EXPIRY is gone, and its players with it.
constexpr std::chrono::milliseconds CLUSTER_BEAT{500};
constexpr std::chrono::milliseconds NODE_EXPIRY{2000};

} // namespace relay
