/*
 * Converts between the relay link's payload structs and the bytes a Frame carries. The encode
 * overloads write fields in a fixed order, and the matching decoder reads them in that order
 * through a Reader that remembers a failed read. Decoders end in finish, which gives a value only
 * when nothing failed and no byte is left over. Fields carry no tags, so a change of order, width
 * or limit has to be made on both sides together. payloadValid runs the decoder that belongs to a
 * frame's type and keeps just the verdict.
 */
#include "engine/net/RelayProtocol.h"

#include <algorithm>

namespace engine::net {

namespace {

// Builds a payload by appending. It does not watch the total size; appendFrame refuses a payload
// that is too large for a frame.
struct Writer {
    std::vector<std::uint8_t> out;
    void u8(std::uint8_t v) { out.push_back(v); }
    void u32(std::uint32_t v)
    {
        // Lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Strings longer than their limit are cut to it; the fields are ours to bound.
    void str(const std::string& s, std::size_t limit)
    {
        // The inner 255 keeps the length within its one byte whatever limit is passed. The cut
        // counts bytes: 40 one-byte letters with a limit of 32 give the length byte 32 and the
        // first 32 letters.
        const std::size_t n = std::min(s.size(), std::min<std::size_t>(limit, 255));
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void bytes(const std::vector<std::uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }
};

// Reads a payload front to back. A failed read clears `ok` and returns zero or an empty value;
// nothing sets `ok` again, so a decoder can read its fields in a row and test once at the end. A
// shorter read may still succeed after a failure, so no field counts until `ok` is checked. `in`
// is a view, so the payload must outlive the Reader.
struct Reader {
    std::span<const std::uint8_t> in;
    // Never passes in.size(), which rest() relies on when it forms its iterator range.
    std::size_t at = 0;
    bool ok = true;

    std::uint8_t u8()
    {
        if (at + 1 > in.size()) {
            ok = false;
            return 0;
        }
        return in[at++];
    }
    std::uint32_t u32()
    {
        if (at + 4 > in.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
        at += 4;
        return v;
    }
    std::string str(std::size_t limit)
    {
        const std::size_t n = u8();
        // A length over the limit is refused, where Writer::str would have cut the string, so both
        // sides must use the same limit.
        if (!ok || n > limit || at + n > in.size()) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(in.data() + at), n);
        at += n;
        return s;
    }
    std::vector<std::uint8_t> rest()
    {
        // Takes whatever is left, possibly nothing, so this can only serve a payload's last field.
        std::vector<std::uint8_t> v(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
        at = in.size();
        return v;
    }
    bool done() const { return ok && at == in.size(); }
};

// The common exit of the decoders: too few bytes have cleared `ok`, and too many leave `at` short
// of the end. For Resume, 4 bytes pass while 3 or 5 give nullopt.
template <class T>
std::optional<T> finish(const Reader& r, T value)
{
    if (!r.done())
        return std::nullopt;
    return value;
}

// Unlike Reader::str this refuses a length of 0, so a decoded Seat or Rejoin holds a token of 1 to
// 96 bytes.
std::vector<std::uint8_t> readToken(Reader& r)
{
    const std::size_t n = r.u8();
    if (!r.ok || n == 0 || n > MAX_SEAT_TOKEN || r.at + n > r.in.size()) {
        r.ok = false;
        return {};
    }
    std::vector<std::uint8_t> v(r.in.begin() + static_cast<std::ptrdiff_t>(r.at),
                                r.in.begin() + static_cast<std::ptrdiff_t>(r.at + n));
    r.at += n;
    return v;
}

void writeToken(Writer& w, const std::vector<std::uint8_t>& token)
{
    // Callers have to pass 1 to 96 bytes for the token to come back unchanged: an empty one is
    // written as a length of 0, which readToken refuses, and a longer one is cut.
    const std::size_t n = std::min(token.size(), MAX_SEAT_TOKEN);
    w.u8(static_cast<std::uint8_t>(n));
    w.out.insert(w.out.end(), token.begin(), token.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace

std::vector<std::uint8_t> encode(const Seat& m)
{
    Writer w;
    writeToken(w, m.token);
    return w.out;
}

// A 16-byte token makes a payload of 21 bytes: the length, the token and the four-byte count.
std::vector<std::uint8_t> encode(const Rejoin& m)
{
    Writer w;
    writeToken(w, m.token);
    w.u32(m.received);
    return w.out;
}

std::vector<std::uint8_t> encode(const PeerBack& m)
{
    Writer w;
    w.u8(m.actor);
    w.u32(m.received);
    return w.out;
}

std::vector<std::uint8_t> encode(const Resume& m)
{
    Writer w;
    w.u32(m.received);
    return w.out;
}

std::optional<Seat> decodeSeat(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Seat m;
    m.token = readToken(r);
    return finish(r, m);
}

std::optional<Rejoin> decodeRejoin(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Rejoin m;
    m.token = readToken(r);
    // Runs even when the token was bad; finish then drops whatever it read.
    m.received = r.u32();
    return finish(r, m);
}

std::optional<PeerBack> decodePeerBack(std::span<const std::uint8_t> p)
{
    Reader r{p};
    PeerBack m;
    m.actor = r.u8();
    m.received = r.u32();
    return finish(r, m);
}

// Serves RESUMED as well, which has the same four bytes.
std::optional<Resume> decodeResume(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Resume m;
    m.received = r.u32();
    return finish(r, m);
}

// At the limits this takes 64 + 32 + 32 + 16 bytes and four length bytes, 148 in all.
std::vector<std::uint8_t> encode(const Hello& m)
{
    Writer w;
    w.str(m.appId, MAX_APP_ID);
    w.str(m.appVersion, MAX_APP_VERSION);
    w.str(m.nickname, MAX_NICKNAME);
    w.str(m.region, MAX_REGION_CODE);
    return w.out;
}

std::vector<std::uint8_t> encode(const Welcome& m)
{
    Writer w;
    w.str(m.region, MAX_REGION_CODE);
    return w.out;
}

std::vector<std::uint8_t> encode(const Regions& m)
{
    Writer w;
    // Entries past the limit are dropped before the count is written, so count and entries agree.
    // A full list takes at most 1 + 32 * (17 + 65) = 2625 bytes and fits one frame; raising a
    // limit has to keep it within FRAME_MAX_PAYLOAD.
    const std::size_t n = std::min(m.regions.size(), MAX_REGIONS);
    w.u8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.str(m.regions[i].code, MAX_REGION_CODE);
        w.str(m.regions[i].address, MAX_ADDRESS);
    }
    return w.out;
}

std::vector<std::uint8_t> encode(const Ping& m)
{
    Writer w;
    w.u32(m.token);
    return w.out;
}

// The braces make a vector of one byte holding maxPlayers, not a vector of that length.
std::vector<std::uint8_t> encode(const CreateRoom& m) { return {m.maxPlayers}; }

// New room 7 with player 1 named "Al" alone in it gives 07 00 00 00, 01, 01, 01, then 01 02 41 6C
// for the player.
std::vector<std::uint8_t> encode(const Joined& m)
{
    Writer w;
    w.u32(m.roomId);
    w.u8(m.actor);
    w.u8(m.created ? 1 : 0);
    const std::size_t n = std::min<std::size_t>(m.players.size(), ROOM_MAX_PLAYERS);
    w.u8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.u8(m.players[i].actor);
        w.str(m.players[i].nickname, MAX_NICKNAME);
    }
    return w.out;
}

std::vector<std::uint8_t> encode(const JoinFailed& m)
{
    return {static_cast<std::uint8_t>(m.request), static_cast<std::uint8_t>(m.code)};
}

std::vector<std::uint8_t> encode(const RoomPlayer& m)
{
    Writer w;
    w.u8(m.actor);
    w.str(m.nickname, MAX_NICKNAME);
    return w.out;
}

// PEER_AWAY has this layout too.
std::vector<std::uint8_t> encode(const PeerLeft& m) { return {m.actor}; }

std::vector<std::uint8_t> encode(const RaiseEvent& m)
{
    Writer w;
    w.u8(m.code);
    // No length precedes the data, because the end of the frame marks its end. The size is not
    // bounded here; callers keep it to MAX_EVENT_DATA.
    w.bytes(m.data);
    return w.out;
}

std::vector<std::uint8_t> encode(const Event& m)
{
    Writer w;
    w.u8(m.sender);
    w.u8(m.code);
    w.bytes(m.data);
    return w.out;
}

std::vector<std::uint8_t> encode(const Bye& m) { return {static_cast<std::uint8_t>(m.reason)}; }

std::optional<Hello> decodeHello(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Hello m;
    m.appId = r.str(MAX_APP_ID);
    m.appVersion = r.str(MAX_APP_VERSION);
    m.nickname = r.str(MAX_NICKNAME);
    m.region = r.str(MAX_REGION_CODE);
    return finish(r, std::move(m));
}

std::optional<Welcome> decodeWelcome(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Welcome m;
    m.region = r.str(MAX_REGION_CODE);
    return finish(r, std::move(m));
}

std::optional<Regions> decodeRegions(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Regions m;
    const std::size_t n = r.u8();
    // A missing count reads as 0, skips the loop and is then refused by finish.
    if (n > MAX_REGIONS)
        return std::nullopt;
    // Testing r.ok ends the loop at the first broken entry instead of filling the list with
    // blanks.
    for (std::size_t i = 0; i < n && r.ok; ++i) {
        RegionEntry e;
        e.code = r.str(MAX_REGION_CODE);
        e.address = r.str(MAX_ADDRESS);
        m.regions.push_back(std::move(e));
    }
    return finish(r, std::move(m));
}

std::optional<Ping> decodePing(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Ping m;
    m.token = r.u32();
    return finish(r, m);
}

std::optional<CreateRoom> decodeCreateRoom(std::span<const std::uint8_t> p)
{
    Reader r{p};
    CreateRoom m;
    m.maxPlayers = r.u8();
    return finish(r, m);
}

std::optional<Joined> decodeJoined(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Joined m;
    m.roomId = r.u32();
    m.actor = r.u8();
    const std::uint8_t created = r.u8();
    const std::size_t n = r.u8();
    // encode writes `created` as 0 or 1, and any other byte is refused instead of being read as
    // true.
    if (created > 1 || n > ROOM_MAX_PLAYERS)
        return std::nullopt;
    m.created = created == 1;
    for (std::size_t i = 0; i < n && r.ok; ++i) {
        RoomPlayer pl;
        pl.actor = r.u8();
        pl.nickname = r.str(MAX_NICKNAME);
        m.players.push_back(std::move(pl));
    }
    return finish(r, std::move(m));
}

std::optional<JoinFailed> decodeJoinFailed(std::span<const std::uint8_t> p)
{
    Reader r{p};
    const std::uint8_t request = r.u8();
    const std::uint8_t code = r.u8();
    // The three requests that JOIN_FAILED can answer. A missing byte reads as 0, which this check
    // or the next one refuses.
    if (request != static_cast<std::uint8_t>(FrameType::JOIN_RANDOM) &&
        request != static_cast<std::uint8_t>(FrameType::CREATE_ROOM) &&
        request != static_cast<std::uint8_t>(FrameType::REJOIN))
        return std::nullopt;
    // The range of JoinFailure, tested before the cast so that a decoded code has an enumerator. A
    // new enumerator has to raise the upper bound.
    if (code < 1 || code > 6)
        return std::nullopt;
    return finish(r, JoinFailed{static_cast<FrameType>(request), static_cast<JoinFailure>(code)});
}

std::optional<RoomPlayer> decodePeerJoined(std::span<const std::uint8_t> p)
{
    Reader r{p};
    RoomPlayer m;
    m.actor = r.u8();
    m.nickname = r.str(MAX_NICKNAME);
    return finish(r, std::move(m));
}

std::optional<PeerLeft> decodePeerLeft(std::span<const std::uint8_t> p)
{
    Reader r{p};
    PeerLeft m;
    m.actor = r.u8();
    return finish(r, m);
}

std::optional<RaiseEvent> decodeRaiseEvent(std::span<const std::uint8_t> p)
{
    Reader r{p};
    RaiseEvent m;
    m.code = r.u8();
    // rest() consumes everything, so finish fails only when the code byte is missing. An event
    // without data is accepted.
    m.data = r.rest();
    return finish(r, std::move(m));
}

std::optional<Event> decodeEvent(std::span<const std::uint8_t> p)
{
    Reader r{p};
    Event m;
    m.sender = r.u8();
    m.code = r.u8();
    m.data = r.rest();
    return finish(r, std::move(m));
}

std::optional<Bye> decodeBye(std::span<const std::uint8_t> p)
{
    Reader r{p};
    const std::uint8_t reason = r.u8();
    // The range of ByeReason, to be kept in step with it; a missing byte reads as 0 and is refused
    // here.
    if (reason < 1 || reason > 6)
        return std::nullopt;
    return finish(r, Bye{static_cast<ByeReason>(reason)});
}

// The decoded struct is thrown away, so a caller that needs the fields decodes the payload again.
bool payloadValid(const Frame& f)
{
    const std::span<const std::uint8_t> p(f.payload);
    switch (f.type) {
    case FrameType::HELLO: return decodeHello(p).has_value();
    case FrameType::GET_REGIONS:
    case FrameType::JOIN_RANDOM:
    case FrameType::LEAVE_ROOM:
    case FrameType::HOLD_SEAT:
    case FrameType::LEFT: return p.empty();
    case FrameType::REJOIN: return decodeRejoin(p).has_value();
    case FrameType::RESUME:
    case FrameType::RESUMED: return decodeResume(p).has_value();
    case FrameType::SEAT: return decodeSeat(p).has_value();
    case FrameType::PEER_AWAY: return decodePeerLeft(p).has_value();
    case FrameType::PEER_BACK: return decodePeerBack(p).has_value();
    case FrameType::PING:
    case FrameType::PONG: return decodePing(p).has_value();
    case FrameType::CREATE_ROOM: return decodeCreateRoom(p).has_value();
    // The EVENT that carries the same data has one more byte in front, the sender. With 4088 data
    // bytes this payload is 4089 long and the EVENT 4090, exactly FRAME_MAX_PAYLOAD.
    case FrameType::RAISE_EVENT: return p.size() <= 1 + MAX_EVENT_DATA && decodeRaiseEvent(p).has_value();
    case FrameType::WELCOME: return decodeWelcome(p).has_value();
    case FrameType::REGIONS: return decodeRegions(p).has_value();
    case FrameType::JOINED: return decodeJoined(p).has_value();
    case FrameType::JOIN_FAILED: return decodeJoinFailed(p).has_value();
    case FrameType::PEER_JOINED: return decodePeerJoined(p).has_value();
    case FrameType::PEER_LEFT: return decodePeerLeft(p).has_value();
    case FrameType::EVENT: return decodeEvent(p).has_value();
    case FrameType::BYE: return decodeBye(p).has_value();
    }
    // A type value without an enumerator has no layout, so its payload counts as invalid.
    return false;
}

} // namespace engine::net
