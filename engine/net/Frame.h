#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::net {

// One frame of the relay link, the same both ways:
//
//   offset 0  version   u8     FRAME_VERSION; a reader refuses any other
//   offset 1  type      u8     a FrameType the reading side accepts
//   offset 2  length    u16 LE payload bytes that follow the header
//   offset 4  sequence  u16 LE 0 for a link's first frame in this direction, then +1 (wrapping)
//   offset 6  payload
//
// A whole frame is at most FRAME_MAX_SIZE bytes. The sequence number catches a frame lost,
// repeated or spliced in by a faulty peer: TCP already keeps order, so any gap is a fault.
constexpr std::uint8_t FRAME_VERSION = 1;
constexpr std::size_t FRAME_HEADER_SIZE = 6;
constexpr std::size_t FRAME_MAX_SIZE = 4096;
constexpr std::size_t FRAME_MAX_PAYLOAD = FRAME_MAX_SIZE - FRAME_HEADER_SIZE;

// Client-to-relay types have the high bit clear, relay-to-client types have it set.
enum class FrameType : std::uint8_t {
    HELLO = 0x01,       // who I am and which region I am here for ("" for the name server)
    GET_REGIONS = 0x02, // name server: the region list, please
    PING = 0x03,        // a token the relay hands back in a PONG
    JOIN_RANDOM = 0x04, // join any open room of my region and application version
    CREATE_ROOM = 0x05, // open a new room
    LEAVE_ROOM = 0x06,
    RAISE_EVENT = 0x07, // an event for the other player of my room
    HOLD_SEAT = 0x08,   // I can take my seat back after a lost link: give me a token at join
    REJOIN = 0x09,      // my seat back, with its token (on any node of the region)
    RESUME = 0x0A,      // after PEER_BACK: how many of the peer's events I have

    WELCOME = 0x81,     // answer to HELLO
    REGIONS = 0x82,
    PONG = 0x83,
    JOINED = 0x84,      // I am in a room now (after JOIN_RANDOM or CREATE_ROOM)
    JOIN_FAILED = 0x85, // JOIN_RANDOM or CREATE_ROOM could not be served
    PEER_JOINED = 0x86,
    PEER_LEFT = 0x87,
    LEFT = 0x88,        // answer to LEAVE_ROOM
    EVENT = 0x89,       // an event raised by the other player
    BYE = 0x8A,         // the relay closes the link, with a reason
    // Only to a link that sent HOLD_SEAT, in a room whose other player did too:
    SEAT = 0x8B,        // the token that takes this seat back
    PEER_AWAY = 0x8C,   // the other player's link is lost; its seat is held for the grace time
    PEER_BACK = 0x8D,   // it took its seat back, having had this many of my events
    RESUMED = 0x8E,     // after my REJOIN: how many of my events the other player has
};

// Which types a reader takes: a relay reads what clients send and the other way round.
enum class FrameSide : std::uint8_t { FROM_CLIENT, FROM_RELAY };

bool isFrameType(FrameSide from, std::uint8_t type);
std::string_view frameTypeName(FrameType type);

enum class FrameError : std::uint8_t {
    NONE,
    TRUNCATED,    // the bytes end inside a header or a payload
    BAD_VERSION,
    BAD_TYPE,     // unknown, or not one the reading side takes
    TOO_LARGE,    // the length field promises more than FRAME_MAX_PAYLOAD
    OUT_OF_ORDER, // the sequence number is not the next one
    BAD_PAYLOAD,  // the payload does not read as its type's layout
};
std::string_view frameErrorName(FrameError error);

struct Frame {
    FrameType type{};
    std::uint16_t sequence = 0;
    std::vector<std::uint8_t> payload;
};

// Appends one encoded frame to `out`. The payload must fit FRAME_MAX_PAYLOAD (callers build
// payloads from bounded fields, so a larger one is a programming fault: it is refused with false
// and nothing appended).
bool appendFrame(std::vector<std::uint8_t>& out, FrameType type, std::uint16_t sequence,
                 std::span<const std::uint8_t> payload);

// Reads frames from a byte stream in arrival order, checking each header before it waits for the
// payload, so an oversize or foreign frame is refused on its first six bytes. After an error the
// reader stays failed: the link is to be closed.
class FrameReader {
public:
    explicit FrameReader(FrameSide from) : _from(from) {}

    // Adds received bytes. Returns false (and takes nothing) once failed or when more than one
    // frame's worth would be waiting unread, which only a caller that never calls next() causes.
    bool feed(std::span<const std::uint8_t> bytes);
    // The next whole frame into `frame`: true when one was read; false with error() NONE when more
    // bytes are needed, or with the error that failed the stream.
    bool next(Frame& frame);
    FrameError error() const { return _error; }
    // The bytes waiting that do not make a whole frame yet; when the stream ends here with some
    // waiting, the last frame was truncated.
    std::size_t pending() const { return _buffer.size() - _start; }

private:
    FrameSide _from;
    FrameError _error = FrameError::NONE;
    std::uint16_t _expected = 0;
    std::vector<std::uint8_t> _buffer;
    std::size_t _start = 0;
};

// Decodes exactly one frame that fills `bytes`, for tests, tools and the fuzz target: TRUNCATED
// when the bytes end early, BAD_PAYLOAD when bytes are left over after it.
FrameError decodeFrame(FrameSide from, std::span<const std::uint8_t> bytes, std::uint16_t expectedSequence,
                       Frame& frame);

} // namespace engine::net
