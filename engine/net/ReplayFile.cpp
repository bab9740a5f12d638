/*
 * Stores a replay as a compact byte string and reads it back. write() emits a header, the claimed
 * result and the events, then a CRC-32 over all of them; read() checks size, magic, format and
 * checksum before it parses the fields in the same order. Varints and differences from the
 * previous event keep small numbers short. Reader holds on to its first fault, and read() fills
 * `out` only when there was none. Apart from cutting the version and the board, write() does not
 * enforce the ranges that read() checks, so whoever fills a ReplayFile has to keep within them.
 */
#include "engine/net/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint8_t MAGIC[4] = {'L', 'O', 'B', 'R'};
// In bytes. It has to stay below 256, because the length is stored in one byte.
constexpr std::size_t MAX_VERSION = 64;

// The common reflected CRC-32, one table lookup per byte; empty input gives 0.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n)
{
    // Built on the first call and then kept. Entry i is what byte i becomes after eight single-bit
    // steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

struct Writer {
    std::vector<std::uint8_t> out;
    void u8(std::uint8_t v) { out.push_back(v); }
    void varint(std::uint64_t v)
    {
        // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
        // AC 02. Zero still takes one byte.
        while (v >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into bit 0 so small negative numbers stay short: 0, -1, 1, -2 become 0, 1, 2,
    // 3. For a negative value v >> 63 is all ones, which flips the shifted bits.
    void zigzag(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void fixed(std::uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float f)
    {
        std::uint32_t bits;
        // Copies the bit pattern, so the value comes back exactly, without rounding.
        std::memcpy(&bits, &f, 4);
        fixed(bits, 4);
    }
};

// Every read checks the bytes left; the first fault sticks and later reads return zero.
struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    const char* fault = nullptr;
    // Only checks; the caller moves `p` and `left` itself afterwards.
    bool take(std::size_t n)
    {
        if (fault)
            return false;
        if (left < n) {
            fault = "truncated";
            return false;
        }
        return true;
    }
    std::uint8_t u8()
    {
        if (!take(1))
            return 0;
        --left;
        return *p++;
    }
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        // Shifts 0 to 63 allow ten bytes, as many as 64 bits need; a tenth byte that announces
        // another is a fault.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (fault)
                return 0;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        fault = "a number runs past 64 bits";
        return 0;
    }
    std::int64_t zigzag()
    {
        const std::uint64_t v = varint();
        // Undoes Writer::zigzag: 5 gives 2 ^ -1, which is -3.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint64_t fixed(int bytes)
    {
        if (!take(static_cast<std::size_t>(bytes)))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        p += bytes;
        left -= static_cast<std::size_t>(bytes);
        return v;
    }
    float f32()
    {
        const auto bits = static_cast<std::uint32_t>(fixed(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A bounded unsigned field: out of range is a fault of the file.
    std::uint64_t upTo(std::uint64_t max, const char* what)
    {
        const std::uint64_t v = varint();
        if (!fault && v > max)
            fault = what;
        return fault ? 0 : v;
    }
};

} // namespace

std::uint32_t ReplayFile::checksum(const std::uint8_t* data, std::size_t size) { return crc32(data, size); }

// Xors each byte in and then multiplies, as FNV-1a does. `h` is the running state: passing one
// call's result to the next hashes two pieces as if they were joined, and a size of 0 returns `h`
// unchanged.
std::uint64_t replayHash(const void* data, std::size_t size, std::uint64_t h)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

const char* ReplayFile::modeName(Mode mode)
{
    switch (mode) {
    case STAGE: return "stage";
    case CHALLENGE: return "challenge";
    case TWO_PLAYER: return "two";
    case COMPUTER: return "computer";
    case ONLINE: return "online";
    default: return "?";
    }
}

std::vector<std::uint8_t> ReplayFile::write() const
{
    Writer w;
    // Magic and format sit at the fixed offsets 0 and 4, where read() looks before it parses
    // anything else.
    w.out.assign(MAGIC, MAGIC + 4);
    w.u8(FORMAT);
    const std::string v = version.substr(0, MAX_VERSION);
    w.u8(static_cast<std::uint8_t>(v.size()));
    w.out.insert(w.out.end(), v.begin(), v.end());
    w.fixed(codeHash, 8);
    w.fixed(contentHash, 8);
    w.u8(mode);
    w.varint(level);
    w.u8(ballDesign);
    w.varint(seed);
    w.varint(draws);
    const std::size_t boardSize = std::min(board.size(), MAX_BOARD);
    w.u8(static_cast<std::uint8_t>(boardSize));
    w.out.insert(w.out.end(), board.begin(), board.begin() + static_cast<std::ptrdiff_t>(boardSize));
    w.u8(claim.cleared ? 1 : 0);
    w.zigzag(claim.score);
    w.zigzag(claim.enemyScore);
    w.u8(claim.stars);
    w.u8(claim.winner);
    w.varint(claim.balls);
    w.varint(claim.centiseconds);
    w.varint(events.size());
    // read() starts from the same zeros. Both sides have to advance these two values alike, or the
    // events after a mismatch decode wrongly.
    std::uint32_t tick = 0;
    std::int32_t score = 0;
    for (const Event& e : events) {
        // Ticks only go forward; a writer handed them out of order keeps the order it was given.
        w.varint(e.tick >= tick ? e.tick - tick : 0);
        // Ticks 10, 15, 12 are stored as steps 10, 5, 0, which read() adds up to 10, 15, 15.
        tick = std::max(tick, e.tick);
        // Bits 0 to 2 hold the kind, bit 3 the side and bits 4 to 6 the power: side 1 with power 5
        // adds 0x58 to the kind. Bit 7 stays clear for kinds below 8, and read() refuses it when
        // set.
        w.u8(static_cast<std::uint8_t>(e.kind | (e.side & 1) << 3 | (e.power & 7) << 4));
        if (e.kind == THROW) {
            w.varint(e.ball);
            w.f32(e.x);
            w.f32(e.y);
            // The difference from the previous throw's score: 500 then 450 is stored as 500 and
            // -50. Widening first keeps the subtraction from overflowing 32 bits.
            w.zigzag(static_cast<std::int64_t>(e.scoreBefore) - score);
            score = e.scoreBefore;
        }
    }
    // Has to come last, since it covers every byte written so far, the magic included.
    w.fixed(crc32(w.out.data(), w.out.size()), 4);
    return w.out;
}

std::string ReplayFile::read(const std::vector<std::uint8_t>& bytes, ReplayFile& out)
{
    // The size test comes first, so that the magic and the format byte can be read at all.
    if (bytes.size() < 5 || std::memcmp(bytes.data(), MAGIC, 4) != 0)
        return "not a replay file";
    if (bytes.size() > MAX_BYTES)
        return "not a replay file: larger than any replay";
    // Tested before the checksum, so a file of another format is reported as such and not as
    // damaged.
    if (bytes[4] != FORMAT)
        return "replay format " + std::to_string(bytes[4]) + ", this game reads format " + std::to_string(FORMAT);
    // Five leading bytes and four of checksum are the least; with fewer, `body - 5` below would
    // wrap around.
    if (bytes.size() < 9)
        return "damaged: truncated";
    const std::size_t body = bytes.size() - 4;
    const std::uint32_t stored = static_cast<std::uint32_t>(bytes[body]) | static_cast<std::uint32_t>(bytes[body + 1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[body + 2]) << 16 |
                                 static_cast<std::uint32_t>(bytes[body + 3]) << 24;
    if (crc32(bytes.data(), body) != stored)
        return "damaged: the checksum does not match (truncated or edited)";

    Reader r{bytes.data() + 5, body - 5};
    ReplayFile f;
    const std::uint8_t vlen = r.u8();
    // Here and below a new fault is set only when there is none yet, so the message names the
    // first problem. Parsing runs on with zeros until the event loop, which a fault skips.
    if (!r.fault && vlen > MAX_VERSION)
        r.fault = "version too long";
    if (r.take(vlen)) {
        f.version.assign(reinterpret_cast<const char*>(r.p), vlen);
        r.p += vlen;
        r.left -= vlen;
    }
    f.codeHash = r.fixed(8);
    f.contentHash = r.fixed(8);
    const std::uint8_t mode = r.u8();
    if (!r.fault && mode >= MODE_END)
        r.fault = "unknown mode";
    f.mode = static_cast<Mode>(mode);
    f.level = static_cast<std::uint32_t>(r.upTo(0x7FFFFFFF, "level out of range"));
    f.ballDesign = r.u8();
    // The full 64-bit range is allowed, so there is no bound here.
    f.seed = r.varint();
    f.draws = r.upTo(1ull << 40, "too many draws");
    const std::uint8_t boardSize = r.u8();
    if (!r.fault && boardSize > MAX_BOARD)
        r.fault = "board too large";
    if (!r.fault && r.take(boardSize)) {
        f.board.assign(r.p, r.p + boardSize);
        r.p += boardSize;
        r.left -= boardSize;
    }
    const std::uint8_t flags = r.u8();
    if (!r.fault && flags > 1)
        r.fault = "unknown claim flags";
    f.claim.cleared = flags & 1;
    const std::int64_t score = r.zigzag(), enemy = r.zigzag();
    if (!r.fault && (std::abs(score) > 0x7FFFFFFF || std::abs(enemy) > 0x7FFFFFFF))
        r.fault = "score out of range";
    f.claim.score = static_cast<std::int32_t>(score);
    f.claim.enemyScore = static_cast<std::int32_t>(enemy);
    f.claim.stars = r.u8();
    f.claim.winner = r.u8();
    if (!r.fault && (f.claim.stars > 3 || f.claim.winner > 3))
        r.fault = "stars or winner out of range";
    f.claim.balls = static_cast<std::uint32_t>(r.upTo(MAX_EVENTS, "ball count out of range"));
    f.claim.centiseconds = static_cast<std::uint32_t>(r.upTo(0xFFFFFFFF, "time out of range"));
    const std::uint64_t count = r.upTo(MAX_EVENTS, "too many events");
    std::uint64_t tick = 0;
    std::int64_t before = 0;
    // No space is reserved from `count`: the list grows only as events are read, and a count
    // larger than the data ends in "truncated".
    for (std::uint64_t i = 0; i < count && !r.fault; ++i) {
        Event e;
        tick += r.upTo(0xFFFFFFFF, "tick out of range");
        // The sum is kept in 64 bits so that passing the 32-bit range is noticed before the cast
        // below.
        if (tick > 0xFFFFFFFF && !r.fault)
            r.fault = "tick out of range";
        e.tick = static_cast<std::uint32_t>(tick);
        const std::uint8_t head = r.u8();
        if (!r.fault && ((head & 7) >= KIND_END || head >> 7))
            r.fault = "unknown event";
        e.kind = static_cast<Kind>(head & 7);
        e.side = (head >> 3) & 1;
        e.power = (head >> 4) & 7;
        if (e.kind == THROW) {
            if (!r.fault && (e.power < 1 || e.power > 5))
                r.fault = "a throw's power is outside 1..5";
            e.ball = static_cast<std::uint32_t>(r.upTo(MAX_EVENTS, "ball index out of range"));
            e.x = r.f32();
            e.y = r.f32();
            // Both edges, 0 and 1, are allowed; NaN and infinity are refused.
            if (!r.fault && !(std::isfinite(e.x) && std::isfinite(e.y) && e.x >= 0.0f && e.x <= 1.0f && e.y >= 0.0f && e.y <= 1.0f))
                r.fault = "a throw lifts off the screen";
            // `before` moves only on throws, just as `score` does in write().
            before += r.zigzag();
            if (!r.fault && std::abs(before) > 0x7FFFFFFF)
                r.fault = "score out of range";
            e.scoreBefore = static_cast<std::int32_t>(before);
        } else if (!r.fault && e.power) {
            // Events other than throws must carry power 0, and write() stores whatever power it is
            // given.
            r.fault = "unknown event";
        }
        f.events.push_back(e);
    }
    // The checksum was already split off, so anything left here belongs to no field.
    if (!r.fault && r.left != 0)
        r.fault = "bytes after the last event";
    if (r.fault)
        return std::string("damaged: ") + r.fault;
    // `out` is replaced as a whole and only on success; the empty string returned next means no
    // error.
    out = std::move(f);
    return {};
}
