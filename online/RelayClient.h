#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The game's relay client library: a connection to the relay (relay/, `lobtoss relay`) with its
// name server, regions, two-player rooms and events. Everything runs on the calling thread: call
// service() once a frame, and every notification of RelayListener arrives inside that call, never
// inside the call that asked for it. docs/online.md has the whole sequence.
//
//   connectToNameServer  -> onConnectedToNameServer, onRegionListReceived(regions)
//   regions.pingMinimumOfRegions(done) -> done(regions) once every region answered or gave up
//   connectToRegionMaster(regions.bestRegion()->code) -> onConnectedToMaster
//   joinRandomRoom       -> onJoinedRoom, or onJoinRandomFailed (no open room)
//   createRoom           -> onCreatedRoom then onJoinedRoom, or onCreateRoomFailed
//   raiseEvent           -> the other player's onEvent (reliable, in order, never to the sender)
//   leaveRoom            -> onLeftRoom (the connection to the master stays)
//   the other player     -> onPlayerEnteredRoom, onPlayerLeftRoom
//   any loss of the link -> onDisconnected(cause); in a room of two players who can both take
//                           their seats back, the client first reconnects by itself (any node
//                           of the region) and the game sees nothing unless that fails
//   the other player's lost link -> onPlayerAway, then onPlayerBack or onPlayerLeftRoom

struct RelayPlayer {
    int actorNumber = 0; // 1 for a room's first player, then counting up per room
    std::string nickname;
    bool isLocal = false;
};

struct RelayRoom {
    std::uint32_t id = 0;
    int maxPlayers = 2;
    std::vector<RelayPlayer> players; // sorted by actor number, the local player included
};

struct RelayRegion {
    std::string code;
    std::string address; // "host:port" of its master
    int pingMs = -1;     // lowest round trip measured; -1 not measured or not reachable
};

enum class RelayState {
    DISCONNECTED,
    CONNECTING_TO_NAME_SERVER,
    CONNECTED_TO_NAME_SERVER, // the region list is asked for at once
    CONNECTING_TO_MASTER,
    CONNECTED_TO_MASTER,      // in the region, out of any room
    JOINING,                  // joinRandomRoom or createRoom waits for its answer
    JOINED,
    LEAVING,
};

enum class RelayDisconnectCause {
    CLIENT_REQUEST,   // disconnect() was called
    NO_RELAY,         // no address configured and no in-process relay could start
    CONNECT_FAILED,   // the address did not resolve or nobody accepted the connection
    SERVER_CLOSED,    // the relay closed the link (shutdown, or it took us for idle)
    SERVER_FULL,
    WRONG_REGION,     // the master does not serve the region asked for
    TIMEOUT,          // nothing arrived from the relay for TIMEOUT_MS
    PROTOCOL_ERROR,   // the relay sent something that is not a frame of ours
};

// Failure codes of onJoinRandomFailed / onCreateRoomFailed (the relay's JoinFailure numbers).
enum RelayErrorCode {
    RELAY_NO_MATCH_FOUND = 1,
    RELAY_ROOM_LIMIT = 2,
    RELAY_ALREADY_IN_ROOM = 3,
    RELAY_INVALID_OPTIONS = 4,
    RELAY_NOT_IN_REGION = 5,
};

class RelayRegionHandler;

// The notifications. Every default does nothing, so a listener overrides what it cares about.
class RelayListener {
public:
    virtual ~RelayListener() = default;
    virtual void onConnectedToNameServer() {}
    virtual void onRegionListReceived(RelayRegionHandler& regions) { (void)regions; }
    virtual void onConnectedToMaster() {}
    virtual void onJoinRandomFailed(int code, const std::string& message) { (void)code, (void)message; }
    virtual void onCreateRoomFailed(int code, const std::string& message) { (void)code, (void)message; }
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onPlayerEnteredRoom(const RelayPlayer& player) { (void)player; }
    virtual void onPlayerLeftRoom(const RelayPlayer& player) { (void)player; }
    // The other player's link is lost and the relay holds its seat for up to REJOIN_GRACE_MS:
    // onPlayerBack when it has taken it back (nothing it sent is lost or repeated), else
    // onPlayerLeftRoom.
    virtual void onPlayerAway(const RelayPlayer& player) { (void)player; }
    virtual void onPlayerBack(const RelayPlayer& player) { (void)player; }
    virtual void onLeftRoom() {}
    virtual void onDisconnected(RelayDisconnectCause cause) { (void)cause; }
    virtual void onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int senderActor)
    {
        (void)code, (void)data, (void)senderActor;
    }
};

// The region list of the name server, and the pings to each region's master.
class RelayRegionHandler {
public:
    const std::vector<RelayRegion>& regions() const { return _regions; }
    // The reachable region with the lowest ping (the first listed among equals); null when none
    // has been measured reachable.
    const RelayRegion* bestRegion() const;
    // Pings every region's master PINGS_PER_REGION times; `done` runs inside a later service()
    // once every region has answered or failed (at most PING_TIMEOUT_MS). False when a round is
    // already running or there is no region list.
    bool pingMinimumOfRegions(std::function<void(RelayRegionHandler&)> done);

    static constexpr int PINGS_PER_REGION = 3;
    static constexpr int PING_TIMEOUT_MS = 3000;

private:
    friend class RelayClient;
    struct Impl;
    explicit RelayRegionHandler(class RelayClient& client) : _client(client) {}
    RelayClient& _client;
    std::vector<RelayRegion> _regions;
};

class RelayClient {
public:
    RelayClient(std::string appId, std::string appVersion);
    virtual ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // The target of every notification; the listener must outlive the client or be replaced.
    void setListener(RelayListener* listener) { _listener = listener; }
    // The name the other player sees (cut to 32 bytes). Set it before connecting.
    void setNickName(std::string name) { _nickName = std::move(name); }
    const std::string& nickName() const { return _nickName; }
    const std::string& appId() const { return _appId; }
    const std::string& appVersion() const { return _appVersion; }

    // Starts connecting to the name server at "host:port". Empty: the configured relay address
    // (RELAY_ADDRESS in config.json), and when that is empty too, a relay in this process on a
    // loopback port. False (and no notification) when not DISCONNECTED; any failure after that is
    // an onDisconnected.
    bool connectToNameServer(const std::string& address = "");
    // Leaves the name server for the master of `regionCode` (one of the region list).
    bool connectToRegionMaster(const std::string& regionCode);
    bool joinRandomRoom();
    bool createRoom(int maxPlayers = 2);
    bool leaveRoom();
    // An event for the other player of the room: reliable and in order, never back to the sender,
    // not kept for a player who joins later. False (nothing sent) out of a room or when `data` is
    // longer than MAX_EVENT_DATA.
    bool raiseEvent(std::uint8_t code, std::span<const std::uint8_t> data);
    // Closes the link; onDisconnected(CLIENT_REQUEST) follows in the next service(). Nothing
    // happens when already disconnected.
    void disconnect();

    // Sends what is queued and dispatches what arrived. With `waitMs` > 0 it waits up to that long
    // for something to happen first (tests and tools; the game passes 0).
    void service(int waitMs = 0);

    RelayState state() const { return _state; }
    bool isConnected() const { return _state != RelayState::DISCONNECTED; }
    bool isConnectedToMaster() const;
    bool inRoom() const { return _state == RelayState::JOINED || _state == RelayState::LEAVING; }
    const RelayRoom* currentRoom() const { return inRoom() ? &_room : nullptr; }
    int localActorNumber() const { return inRoom() ? _localActor : 0; }
    const std::string& regionCode() const { return _region; }
    RelayRegionHandler& regionHandler() { return _regions; }
    // The "host:port" connected to last (after the configured or in-process default was chosen).
    const std::string& nameServerAddress() const { return _nameServer; }

    static constexpr std::size_t MAX_EVENT_DATA = 4088;
    // In a room whose seats can be taken back each event carries its number: 4 bytes less.
    static constexpr std::size_t MAX_REJOINABLE_EVENT_DATA = MAX_EVENT_DATA - 4;
    // How long the relay holds a lost player's seat, and so how long the client tries to take it
    // back before it gives up with onDisconnected.
    static constexpr int REJOIN_GRACE_MS = 10000;
    static constexpr int NODE_PING_SLACK_MS = 5;
    // The keepalive and timeout of a link whose seat can be taken back: a silent node is left
    // after HELD_TIMEOUT_MS, well inside the grace time.
    static constexpr int HELD_KEEPALIVE_MS = 600;
    static constexpr int HELD_TIMEOUT_MS = 2000;
    // Whether this room's seats can be taken back (both players' clients asked for it).
    bool canRejoin() const;
    // Tests: a link lost at once, as a dead relay node would (the client then takes its seat back).
    void dropLinkForTest();
    // Another grace time than REJOIN_GRACE_MS, for tests.
    void setRejoinGrace(int ms) { _rejoinGraceMs = ms; }
    // A ping goes out after KEEPALIVE_MS without sending or without hearing from the relay (a
    // player alone in a room sends events that nobody answers); TIMEOUT_MS without hearing from
    // the relay ends the link (its pongs keep a live link well inside that).
    static constexpr int KEEPALIVE_MS = 5000;
    static constexpr int TIMEOUT_MS = 20000;
    // Other times than the above, for tests.
    void setLinkTimes(int keepaliveMs, int timeoutMs)
    {
        _keepaliveMs = keepaliveMs;
        _timeoutMs = timeoutMs;
    }
    // A relay that takes the connection but says nothing while it is being reached is given up
    // on sooner: the player waits at the stake picker.
    static constexpr int CONNECT_TIMEOUT_MS = 5000;

    // How connectToNameServer("") gets a relay when none is configured: returns "host:port", or ""
    // when it could not start one. The game's host installs the in-process relay here.
    static void setLocalRelayStarter(std::function<std::string()> starter);

    struct Impl;

private:
    friend class RelayRegionHandler;
    std::unique_ptr<Impl> _impl;
    RelayListener* _listener = nullptr;
    std::string _appId;
    std::string _appVersion;
    std::string _nickName;
    std::string _nameServer;
    std::string _region;
    RelayState _state = RelayState::DISCONNECTED;
    RelayRoom _room;
    int _localActor = 0;
    int _keepaliveMs = KEEPALIVE_MS;
    int _timeoutMs = TIMEOUT_MS;
    int _rejoinGraceMs = REJOIN_GRACE_MS;
    RelayRegionHandler _regions{*this};
};
