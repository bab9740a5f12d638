/*
 * Packs typed payloads into the byte frames of the relay link and takes received bytes apart
 * again. appendFrame writes the six-byte header and the payload; FrameReader::next takes frames
 * off a buffer that feed fills, while decodeFrame handles a span holding one complete frame. Both
 * readers go through checkHeader, so they refuse the same headers for the same reasons. The bytes
 * inside a payload are not examined here, so a frame read without error still needs its payload
 * decoded.
 */
#include "engine/net/Frame.h"

namespace engine::net {

namespace {

std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Checks a header against the reading side; TRUNCATED is never returned here.
FrameError checkHeader(FrameSide from, const std::uint8_t* h, std::uint16_t expected)
{
    // The version is tested first, since the other offsets only have a meaning under a known
    // version. When several fields are wrong, this order decides which error is reported.
    if (h[0] != FRAME_VERSION)
        return FrameError::BAD_VERSION;
    if (!isFrameType(from, h[1]))
        return FrameError::BAD_TYPE;
    if (readU16(h + 2) > FRAME_MAX_PAYLOAD)
        return FrameError::TOO_LARGE;
    if (readU16(h + 4) != expected)
        return FrameError::OUT_OF_ORDER;
    return FrameError::NONE;
}

} // namespace

bool isFrameType(FrameSide from, std::uint8_t type)
{
    // Both ranges follow the values in FrameType, so a type added at either end has to widen its
    // range here, or readers refuse it with BAD_TYPE.
    if (from == FrameSide::FROM_CLIENT)
        return type >= 0x01 && type <= 0x0A;
    return type >= 0x81 && type <= 0x8E;
}

std::string_view frameTypeName(FrameType type)
{
    switch (type) {
    case FrameType::HELLO: return "HELLO";
    case FrameType::GET_REGIONS: return "GET_REGIONS";
    case FrameType::PING: return "PING";
    case FrameType::JOIN_RANDOM: return "JOIN_RANDOM";
    case FrameType::CREATE_ROOM: return "CREATE_ROOM";
    case FrameType::LEAVE_ROOM: return "LEAVE_ROOM";
    case FrameType::RAISE_EVENT: return "RAISE_EVENT";
    case FrameType::HOLD_SEAT: return "HOLD_SEAT";
    case FrameType::REJOIN: return "REJOIN";
    case FrameType::RESUME: return "RESUME";
    case FrameType::SEAT: return "SEAT";
    case FrameType::PEER_AWAY: return "PEER_AWAY";
    case FrameType::PEER_BACK: return "PEER_BACK";
    case FrameType::RESUMED: return "RESUMED";
    case FrameType::WELCOME: return "WELCOME";
    case FrameType::REGIONS: return "REGIONS";
    case FrameType::PONG: return "PONG";
    case FrameType::JOINED: return "JOINED";
    case FrameType::JOIN_FAILED: return "JOIN_FAILED";
    case FrameType::PEER_JOINED: return "PEER_JOINED";
    case FrameType::PEER_LEFT: return "PEER_LEFT";
    case FrameType::LEFT: return "LEFT";
    case FrameType::EVENT: return "EVENT";
    case FrameType::BYE: return "BYE";
    }
    // Reached only by a value without an enumerator, such as one cast from an unchecked byte.
    return "?";
}

std::string_view frameErrorName(FrameError error)
{
    switch (error) {
    case FrameError::NONE: return "none";
    case FrameError::TRUNCATED: return "truncated";
    case FrameError::BAD_VERSION: return "unknown version";
    case FrameError::BAD_TYPE: return "unknown type";
    case FrameError::TOO_LARGE: return "too large";
    case FrameError::OUT_OF_ORDER: return "out of order";
    case FrameError::BAD_PAYLOAD: return "bad payload";
    }
    return "?";
}

// The caller counts the sequence numbers. `payload` must not view into `out`, because inserting
// the header may reallocate it.
bool appendFrame(std::vector<std::uint8_t>& out, FrameType type, std::uint16_t sequence,
                 std::span<const std::uint8_t> payload)
{
    if (payload.size() > FRAME_MAX_PAYLOAD)
        return false;
    const auto n = static_cast<std::uint16_t>(payload.size());
    // Low byte first, as readU16 expects: a 300-byte payload (0x012C) gets the length bytes 2C 01.
    const std::uint8_t header[FRAME_HEADER_SIZE] = {
        FRAME_VERSION,
        static_cast<std::uint8_t>(type),
        static_cast<std::uint8_t>(n & 0xFF),
        static_cast<std::uint8_t>(n >> 8),
        static_cast<std::uint8_t>(sequence & 0xFF),
        static_cast<std::uint8_t>(sequence >> 8),
    };
    out.insert(out.end(), header, header + FRAME_HEADER_SIZE);
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool FrameReader::feed(std::span<const std::uint8_t> bytes)
{
    // Up to 8192 unread bytes may wait, so a partly received frame still leaves room for another
    // full one.
    if (_error != FrameError::NONE || pending() + bytes.size() > 2 * FRAME_MAX_SIZE)
        return false;
    if (_start > 0 && _start == _buffer.size()) {
        _buffer.clear();
        _start = 0;
    }
    _buffer.insert(_buffer.end(), bytes.begin(), bytes.end());
    return true;
}

bool FrameReader::next(Frame& frame)
{
    if (_error != FrameError::NONE || pending() < FRAME_HEADER_SIZE)
        return false;
    const std::uint8_t* h = _buffer.data() + _start;
    // Runs again on each call while the payload is still arriving, with the same result, because
    // _expected moves only when a frame is taken. An error stored here is not cleared, which keeps
    // feed() and next() refusing.
    _error = checkHeader(_from, h, _expected);
    if (_error != FrameError::NONE)
        return false;
    const std::size_t length = readU16(h + 2);
    if (pending() < FRAME_HEADER_SIZE + length)
        return false;
    frame.type = static_cast<FrameType>(h[1]);
    frame.sequence = _expected;
    // Has to be copied before the erase below, which moves other bytes to where `h` points.
    frame.payload.assign(h + FRAME_HEADER_SIZE, h + FRAME_HEADER_SIZE + length);
    _start += FRAME_HEADER_SIZE + length;
    // Wraps from 65535 to 0 by its 16-bit type, as the frame layout asks.
    ++_expected;
    // Keep the buffer from creeping: move the unread tail down once a frame's worth is consumed.
    if (_start >= FRAME_MAX_SIZE) {
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_start));
        _start = 0;
    }
    return true;
}

FrameError decodeFrame(FrameSide from, std::span<const std::uint8_t> bytes, std::uint16_t expectedSequence,
                       Frame& frame)
{
    if (bytes.size() < FRAME_HEADER_SIZE)
        return FrameError::TRUNCATED;
    if (auto e = checkHeader(from, bytes.data(), expectedSequence); e != FrameError::NONE)
        return e;
    const std::size_t length = readU16(bytes.data() + 2);
    if (bytes.size() < FRAME_HEADER_SIZE + length)
        return FrameError::TRUNCATED;
    // Unlike FrameReader, which leaves further bytes for the next call, this refuses them.
    if (bytes.size() > FRAME_HEADER_SIZE + length)
        return FrameError::BAD_PAYLOAD;
    // `frame` is written only after the checks have passed, so an error leaves it as it was.
    frame.type = static_cast<FrameType>(bytes[1]);
    frame.sequence = expectedSequence;
    frame.payload.assign(bytes.begin() + FRAME_HEADER_SIZE, bytes.end());
    return FrameError::NONE;
}

} // namespace engine::net
