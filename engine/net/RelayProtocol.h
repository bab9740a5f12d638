#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/Frame.h"

// The payloads of the relay link's frames (engine/net/Frame.h), shared by the relay server and
// the game's relay client. Strings are a u8 length and that many UTF-8 bytes; integers are
// little-endian. A payload that does not read exactly (short, too long, a string over its limit)
// gives no value: the reader closes the link.
namespace engine::net {

constexpr std::size_t MAX_APP_ID = 64;
constexpr std::size_t MAX_APP_VERSION = 32;
constexpr std::size_t MAX_NICKNAME = 32;
constexpr std::size_t MAX_REGION_CODE = 16;
constexpr std::size_t MAX_ADDRESS = 64;
constexpr std::size_t MAX_REGIONS = 32;
constexpr std::uint8_t ROOM_MAX_PLAYERS = 2;

// HELLO: appId, appVersion, nickname, region ("" = talking to the name server).
struct Hello {
    std::string appId;
    std::string appVersion;
    std::string nickname;
    std::string region;
};

// WELCOME: the region this link serves ("" on the name server).
struct Welcome {
    std::string region;
};

// REGIONS: count u8, then per region its code and address ("" = the name server's own address).
struct RegionEntry {
    std::string code;
    std::string address;
    bool operator==(const RegionEntry&) const = default;
};
struct Regions {
    std::vector<RegionEntry> regions;
};

// PING and PONG: a u32 token, handed back unchanged.
struct Ping {
    std::uint32_t token = 0;
};

// CREATE_ROOM: maxPlayers u8 (only ROOM_MAX_PLAYERS is served).
struct CreateRoom {
    std::uint8_t maxPlayers = ROOM_MAX_PLAYERS;
};

struct RoomPlayer {
    std::uint8_t actor = 0;
    std::string nickname;
    bool operator==(const RoomPlayer&) const = default;
};

// JOINED: roomId u32, my actor u8, created u8 (1 when the room is new), count u8, then per player
// (me included) actor u8 and nickname.
struct Joined {
    std::uint32_t roomId = 0;
    std::uint8_t actor = 0;
    bool created = false;
    std::vector<RoomPlayer> players;
};

// JOIN_FAILED: request u8 (the FrameType asked for), code u8.
enum class JoinFailure : std::uint8_t {
    NO_MATCH_FOUND = 1,  // JOIN_RANDOM found no open room
    ROOM_LIMIT = 2,      // the relay holds as many rooms as it may
    ALREADY_IN_ROOM = 3,
    INVALID_OPTIONS = 4, // CREATE_ROOM asked for a size the relay does not serve
    NOT_IN_REGION = 5,   // this link is to the name server, which holds no rooms
    SEAT_GONE = 6,       // REJOIN: no seat of that token is held (given up, or never made)
};
struct JoinFailed {
    FrameType request = FrameType::JOIN_RANDOM;
    JoinFailure code = JoinFailure::NO_MATCH_FOUND;
};

// PEER_JOINED: actor u8, nickname. PEER_LEFT: actor u8.
struct PeerLeft {
    std::uint8_t actor = 0;
};

// RAISE_EVENT: code u8, then the event's bytes to the end of the frame.
struct RaiseEvent {
    std::uint8_t code = 0;
    std::vector<std::uint8_t> data;
};

// EVENT: sender actor u8, code u8, then the event's bytes.
struct Event {
    std::uint8_t sender = 0;
    std::uint8_t code = 0;
    std::vector<std::uint8_t> data;
};
// An event's bytes may fill what the two frame bytes in front of them leave.
constexpr std::size_t MAX_EVENT_DATA = FRAME_MAX_PAYLOAD - 2;

// BYE: reason u8.
enum class ByeReason : std::uint8_t {
    PROTOCOL = 1,     // a frame broke the format or came out of turn
    IDLE = 2,         // nothing arrived for too long
    SERVER_FULL = 3,
    SHUTDOWN = 4,
    WRONG_REGION = 5, // HELLO named a region this relay does not serve
    SLOW_READER = 6,  // (never arrives: the link is cut because the client does not read)
};
struct Bye {
    ByeReason reason = ByeReason::PROTOCOL;
};

// The seat's way back: a token the relay made (opaque to the client, at most MAX_SEAT_TOKEN
// bytes), and the counts by which neither side loses an event nor takes one twice.
constexpr std::size_t MAX_SEAT_TOKEN = 96;
// SEAT: token (u8 length, bytes). REJOIN: token, then received u32 (events of the peer I have).
struct Seat {
    std::vector<std::uint8_t> token;
};
struct Rejoin {
    std::vector<std::uint8_t> token;
    std::uint32_t received = 0;
};
// PEER_AWAY: actor u8 (as PEER_LEFT). PEER_BACK: actor u8, received u32. RESUME and RESUMED:
// received u32.
struct PeerBack {
    std::uint8_t actor = 0;
    std::uint32_t received = 0;
};
struct Resume {
    std::uint32_t received = 0;
};

std::vector<std::uint8_t> encode(const Seat& m);
std::vector<std::uint8_t> encode(const Rejoin& m);
std::vector<std::uint8_t> encode(const PeerBack& m);
std::vector<std::uint8_t> encode(const Resume& m);
std::optional<Seat> decodeSeat(std::span<const std::uint8_t> p);
std::optional<Rejoin> decodeRejoin(std::span<const std::uint8_t> p);
std::optional<PeerBack> decodePeerBack(std::span<const std::uint8_t> p);
std::optional<Resume> decodeResume(std::span<const std::uint8_t> p);

std::vector<std::uint8_t> encode(const Hello& m);
std::vector<std::uint8_t> encode(const Welcome& m);
std::vector<std::uint8_t> encode(const Regions& m);
std::vector<std::uint8_t> encode(const Ping& m);
std::vector<std::uint8_t> encode(const CreateRoom& m);
std::vector<std::uint8_t> encode(const Joined& m);
std::vector<std::uint8_t> encode(const JoinFailed& m);
std::vector<std::uint8_t> encode(const RoomPlayer& m); // PEER_JOINED
std::vector<std::uint8_t> encode(const PeerLeft& m);
std::vector<std::uint8_t> encode(const RaiseEvent& m);
std::vector<std::uint8_t> encode(const Event& m);
std::vector<std::uint8_t> encode(const Bye& m);

std::optional<Hello> decodeHello(std::span<const std::uint8_t> p);
std::optional<Welcome> decodeWelcome(std::span<const std::uint8_t> p);
std::optional<Regions> decodeRegions(std::span<const std::uint8_t> p);
std::optional<Ping> decodePing(std::span<const std::uint8_t> p);
std::optional<CreateRoom> decodeCreateRoom(std::span<const std::uint8_t> p);
std::optional<Joined> decodeJoined(std::span<const std::uint8_t> p);
std::optional<JoinFailed> decodeJoinFailed(std::span<const std::uint8_t> p);
std::optional<RoomPlayer> decodePeerJoined(std::span<const std::uint8_t> p);
std::optional<PeerLeft> decodePeerLeft(std::span<const std::uint8_t> p);
std::optional<RaiseEvent> decodeRaiseEvent(std::span<const std::uint8_t> p);
std::optional<Event> decodeEvent(std::span<const std::uint8_t> p);
std::optional<Bye> decodeBye(std::span<const std::uint8_t> p);

// Whether a frame's payload reads as its type's layout (empty-payload types must be empty).
bool payloadValid(const Frame& frame);

} // namespace engine::net
