#pragma once
// The relay's insides, shared by its source files only.
#include <atomic>
#include <chrono>
#include <array>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <asio.hpp>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "relay/Cluster.h"
#include "relay/RelayServer.h"

namespace relay {

using Clock = std::chrono::steady_clock;
class Session;
struct Descriptor;

// One thread and the links it runs. Everything about a link happens on its worker's thread;
// other threads reach a link only through Session::deliver. A joiner's link moves to the worker
// of the player it joins, so a room's events stay on one thread.
struct Worker {
    // First, so it goes last: everything below may hold sockets and timers of this context.
    asio::io_context context{1};

    // Frames handed over by the other workers, drained in one go: under load one wake-up carries
    // many, instead of one post (and one eventfd write) per event.
    struct Delivery {
        std::shared_ptr<Session> to;
        engine::net::FrameType type;
        std::vector<std::uint8_t> payload;
    };
    // False (nothing queued) when the link has moved to another worker meanwhile.
    bool handOver(Delivery& d);
    void drainInbox();

    std::mutex inboxMutex;
    std::vector<Delivery> inbox;
    std::vector<Delivery> draining;
    bool drainPosted = false;

    asio::steady_timer sweepTimer{context};
    std::unordered_set<std::shared_ptr<Session>> sessions;
    std::atomic<std::size_t> links{0}; // sessions.size(), for other threads
    // Counted here rather than in the core: one counter for both threads would bounce between
    // their cores at every event.
    alignas(64) std::atomic<std::uint64_t> eventsRelayed{0};
    std::thread thread;
    bool stopping = false;
};

// The worker whose thread this is (null on other threads).
Worker* currentWorker();
void setCurrentWorker(Worker* w);

// Two seats. Seat changes happen under the lobby's lock and the room's; passing an event needs
// only the room's.
struct Room {
    std::uint32_t id = 0;
    std::string key;    // application id, version and region: who may meet whom
    std::string region; // for the log
    std::mutex mutex;
    std::shared_ptr<Session> seats[engine::net::ROOM_MAX_PLAYERS];
    std::uint8_t nextActor = 1;
    Clock::time_point opened;
    std::atomic<std::uint64_t> events{0};
    bool listedOpen = false;
    std::list<std::shared_ptr<Room>>::iterator openAt;
    // The other player, when it is on another node (the room then has one local seat).
    std::optional<RemoteSeat> remote;
    // Both players can take their seats back: each has a secret, and a lost link holds its seat
    // (away) for the grace time.
    bool rejoinable = false;
    Secret secrets[engine::net::ROOM_MAX_PLAYERS]{};
    bool away[engine::net::ROOM_MAX_PLAYERS]{};
    Clock::time_point awaySince[engine::net::ROOM_MAX_PLAYERS];
    // The node whose rooms bucket record this room is ("" for none): dropped when the room ends.
    std::string recordOrigin;
};


struct JoinResult {
    std::shared_ptr<Room> room;
    std::uint8_t actor = 0;
    bool created = false;
    std::shared_ptr<Session> peer; // null when the room was just created
    std::uint8_t peerActor = 0;
    std::string peerNickname;
    std::optional<RemoteSeat> remotePeer; // the peer, when it is on another node
};

// What a player's leaving leaves behind.
struct Departure {
    std::shared_ptr<Session> peer;    // the local player left behind
    std::optional<RemoteSeat> remote; // or the one on another node, who must hear of it
    std::uint8_t actor = 0;           // the leaver's
    std::shared_ptr<Room> reopened;   // the room, when it is open again for a newcomer
    bool rejoinable = false;          // the seats could be taken back
    std::string unrecord;             // the room ended: the origin of its record, to drop it
    std::uint32_t room = 0;
};

class Lobby {
public:
    explicit Lobby(RelayServer::Core& core) : _core(core) {}
    // Seats `s` in the oldest open room of its key; no room when none is open.
    JoinResult joinRandom(const std::shared_ptr<Session>& s);
    // Seats `s` in the oldest open room of its key as joinRandom does, else in a new room; no room
    // when none is open and the room cap is reached. Both choose under one lock, so a newcomer
    // never opens a room of its own while another player of its key waits alone.
    JoinResult create(const std::shared_ptr<Session>& s);
    // Takes `s` out of its room.
    Departure leave(Session& s);
    std::size_t rooms() const;

    // Across nodes. Seats a player of another node in our open room `room` of `key`, and tells
    // the player waiting there; none when that room is not open any more.
    std::optional<Claim> seatRemote(std::uint32_t room, const std::string& key, const RemoteSeat& claimant);
    // Our half of a room held with a player of another node, whose node seated `s` there.
    JoinResult mirror(const std::shared_ptr<Session>& s, const Claim& claim, const Secret& mine);
    // The player of another node left `s`'s room: true when `from` was that player.
    std::shared_ptr<Room> remoteLeft(Session& s, std::uint64_t from, std::uint8_t& actor);
    bool sharesRoom(const Session& s, std::uint64_t from) const;
    // Every player of ours whose room was shared with `node` hears that its peer left (or, in a
    // room whose seats can be taken back, that it is away).
    void nodeGone(const std::string& node);

    // Taking seats back. Gives both players of a just-filled room their secrets when both can
    // rejoin; under the room's lock.
    void issue(Room& room);
    // The token of seat `actor` of `room`, for its player: where its peer is, the room, the seat.
    std::vector<std::uint8_t> token(const Room& room, int seat) const;
    // `s` lost its link in a room whose seats can be taken back: its seat is held. False (nothing
    // changed) in any other room. `peer`/`remote`: who is to hear PEER_AWAY.
    bool hold(Session& s, std::shared_ptr<Session>& peer, std::optional<RemoteSeat>& remote);
    // The player of another node in `s`'s room is away.
    bool remoteAway(Session& s, std::uint64_t from);
    // Seats whose grace time is over are given up, as if their players had left.
    void expire(Clock::time_point now);
    // Gives the seat of `secret` in `room` back: to `local` (a link of ours) or to `remote` (one
    // on the asking node). The other player, here, hears PEER_BACK when it is present.
    struct Back {
        std::shared_ptr<Room> room;
        std::uint8_t actor = 0;
        std::string nickname;     // the rejoiner's
        std::shared_ptr<Session> peer; // the other seat's player (may be away)
        std::optional<RemoteSeat> remotePeer;
        bool peerAway = false;
        Secret peerSecret{};
    };
    // `origin`: the node the token names, under which a room taken over from it is known here.
    std::optional<Back> giveBack(std::uint32_t room, std::uint8_t actor, const Secret& secret, std::uint32_t received,
                                 const std::shared_ptr<Session>& local, const RemoteSeat* remote,
                                 const std::string& origin = "");
    // A room whose node died, rebuilt here from its record for the first of its players back;
    // the other seat is away until its player comes too.
    JoinResult recovered(const std::shared_ptr<Session>& s, const std::string& origin, std::uint32_t room,
                         std::uint8_t actor, const Secret& secret, const RoomRecord& record);
    // At the relay's stop: the seats held for lost links let go of their links (each holds the
    // other).
    void clear();
    // Our half of a room whose other half answered our rejoin.
    JoinResult mirrorBack(const std::shared_ptr<Session>& s, const Rejoined& back, std::uint8_t actor, const Secret& secret);

private:
    void seat(Room& room, const std::shared_ptr<Session>& s, JoinResult& r);
    bool joinOpen(const std::shared_ptr<Session>& s, JoinResult& r); // under _mutex
    RelayServer::Core& _core;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, std::list<std::shared_ptr<Room>>> _open;
    void reopen(const std::shared_ptr<Room>& room); // under _mutex
    void forget(const Secret& secret, const Room* room); // under _mutex
    std::map<Secret, std::weak_ptr<Room>> _bySecret;
    std::map<std::string, std::weak_ptr<Room>> _recovered; // "ORIGIN ROOM" of rooms taken over
    std::unordered_set<std::shared_ptr<Room>> _held; // rooms with a seat away
    std::size_t _rooms = 0;
    std::uint32_t _nextId = 1;
    std::unordered_map<std::string, std::unordered_set<std::shared_ptr<Room>>> _byNode; // rooms with a remote seat
};

enum class CloseReason { CLIENT_GONE, PROTOCOL, IDLE, SLOW_FRAME, SLOW_READER, STALLED, SHUTDOWN, WRONG_REGION, FULL };

class Session : public std::enable_shared_from_this<Session> {
public:
    // `from` has been admitted (RelayServer::Core::admit); the session releases it when it ends.
    Session(RelayServer::Core& core, Worker& worker, asio::ip::tcp::socket socket, asio::ip::address from);
    void start();
    // From any thread: queues a frame for this client, in call order per calling thread.
    void deliver(engine::net::FrameType type, std::vector<std::uint8_t> payload);
    // The worker's periodic check for idle and stalled links.
    void sweep(Clock::time_point now);
    void close(CloseReason reason);
    // The worker's own hand-over of a frame another worker delivered.
    void sendFromInbox(engine::net::FrameType type, std::span<const std::uint8_t> payload);
    Worker& worker() const { return *_worker.load(std::memory_order_acquire); }

    // Seat in a room; read and written under the lobby's lock (and the room's).
    std::shared_ptr<Room> room;
    std::uint8_t actor = 0;
    std::string nickname;
    std::string key;
    const std::uint64_t id; // names the link to other nodes
    bool holdsSeat = false; // sent HOLD_SEAT: can take its seat back
    // While our node asks another for this link's seat, frames that node sends ahead of its
    // answer wait here (the room they are for is made from the answer).
    struct Early {
        std::uint64_t from;
        engine::net::FrameType type;
        std::vector<std::uint8_t> payload;
    };
    std::mutex earlyMutex;
    bool awaitingSeat = false;
    std::vector<Early> early;

private:
    void read();
    // Takes the frames already read, then reads on (or moves, when a join asked for it).
    void consume();
    void onFrame(engine::net::Frame& frame);
    void onHello(const engine::net::Frame& frame);
    void onJoin(bool create);
    JoinResult join(bool create);
    void onRejoin(const engine::net::Frame& frame);
    void onResume(const engine::net::Frame& frame);
    void onLeave();
public:
    void tellLeft(const Departure& d, bool peerHears);
    // JOINED (with SEAT first when the room's seats can be taken back) for a seat just taken.
    void sayJoined(const JoinResult& r);
private:
    void onEvent(const engine::net::Frame& frame);
    void send(engine::net::FrameType type, std::span<const std::uint8_t> payload);
    void flush();
    void finish();
    // Goes to `_moveTo` once no read or write is in flight; the socket is re-adopted there.
    void moveWhenIdle();
    void arrive(Descriptor& handle, asio::ip::tcp protocol);

    RelayServer::Core& _core;
    // Changed only by its own thread, under the old worker's inbox lock, as the last thing the old
    // worker does with the link.
    std::atomic<Worker*> _worker;
    Worker* _moveTo = nullptr; // set from the join until the link is served there: no new I/O
    asio::ip::tcp::socket _socket;
    asio::ip::address _from;
    engine::net::FrameReader _reader{engine::net::FrameSide::FROM_CLIENT};
    std::array<std::uint8_t, engine::net::FRAME_MAX_SIZE> _readBuffer{};
    std::vector<std::uint8_t> _pending;  // encoded, waiting for the write in flight
    std::vector<std::uint8_t> _inFlight; // being written
    bool _writing = false;
    std::uint16_t _sendSequence = 0;
    bool _hello = false;
    std::string _region;
    bool _closing = false; // goodbye queued: close once it is written
    bool _closed = false;
    Clock::time_point _lastRead;
    bool _midFrame = false; // part of a frame has arrived, since _frameStarted
    Clock::time_point _frameStarted;
    Clock::time_point _writeStarted;
};

struct RelayServer::Core {
    RelayOptions options;
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    asio::steady_timer* acceptRetry = nullptr;
    std::size_t nextWorker = 0;
    Lobby lobby{*this};
    std::vector<engine::net::RegionEntry> regionList;
    std::atomic<std::size_t> connections{0};
    std::size_t connectionCap = 0; // maxConnections, lowered to what the open-file limit allows
    // Kept open to be closed when accepting fails for want of descriptors: the link then taken
    // hears it is full instead of waiting in the backlog for an answer that never comes.
    int spareDescriptor = -1;
    std::mutex addressMutex;
    std::unordered_map<asio::ip::address, std::size_t> perAddress;
    std::atomic<std::uint64_t> roomsOpened{0}, eventsRelayed{0}, closedProtocol{0}, closedIdle{0},
        closedSlowReader{0}, refused{0}, linksMoved{0};
    std::string boundAddress;
    std::uint16_t boundPort = 0;
    bool running = false;
    std::string advertised; // what other nodes' name servers give out for this one

    // With --nats: the other nodes, and this node's links by id for the frames they send.
    std::unique_ptr<Cluster> cluster;
    std::atomic<std::uint64_t> nextSessionId{1};
    std::mutex byIdMutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<Session>> byId;
    void fromCluster(std::uint64_t to, std::uint64_t from, engine::net::FrameType type, std::vector<std::uint8_t> payload);
    // Publishes that `room` is open again (another node's newcomer may take it).
    void listOpen(const std::shared_ptr<Room>& room);

    bool servesRegion(const std::string& code) const;
    void log(std::string_view line) const;
    void accept();
    bool refuseWithSpare();
    // Counts a link from `from`; false (nothing counted) when that address holds its cap.
    bool admit(const asio::ip::address& from);
    void release(const asio::ip::address& from);
    std::chrono::milliseconds sweepInterval() const;
    void scheduleSweep(Worker& w);
};

} // namespace relay
