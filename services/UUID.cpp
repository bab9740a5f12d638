/*
 * Produces time-based identifiers as upper-case hex text. M_Create_UUID reads the system clock
 * once, shifts it to local time and hands ticks and seconds to makeParts, which packs them with
 * random node bytes; format then prints the parts. The generator state g_nSeed is shared by the
 * whole class and overwritten on each makeParts call.
 */
#include "services/UUID.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/platform/Random.h"

std::uint64_t UUID::g_nSeed = 0;

namespace {
// 100-nanosecond intervals from the start of the Gregorian calendar (1582-10-15) to 1970-01-01.
constexpr std::uint64_t GREGORIAN_OFFSET = 122192928000000000ULL;

long localOffsetSeconds(std::time_t now)
{
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_gmtoff;
}
} // namespace

int UUID::_rand()
{
    // The C library's rand(): the same constants, bits 16..30 of the state.
    g_nSeed = g_nSeed * 214013ULL + 2531011ULL;
    return static_cast<int>((g_nSeed >> 16) & 0x7FFF);
}

UUID::tarv_uuid_t UUID::makeParts(std::uint64_t ticks100ns, std::uint64_t seconds)
{
    const std::uint64_t time = ticks100ns * 10ULL + GREGORIAN_OFFSET;

    std::uint8_t buffer[16] = {};
    // Each draw fills two bytes, low byte first; of the fourteen filled, the first six become the
    // node.
    for (int i = 0; i <= 12; i += 2) {
        const int r = engine::Random::range(0, 65534);
        buffer[i] = static_cast<std::uint8_t>(r & 0xFF);
        buffer[i + 1] = static_cast<std::uint8_t>((r >> 8) & 0xFF);
    }
    buffer[0] |= 0x01; // a random node, never taken for a network card address

    // Seeding here ties the clock sequence to the second alone: ids made within one second share
    // it and differ by time and node. With seconds = 1 the state becomes 2745024, _rand() gives
    // 41, and the group prints as 8029.
    g_nSeed = seconds;
    const int clockSeq = _rand();

    tarv_uuid_t id;
    id.time_low = static_cast<std::uint32_t>(time & 0xFFFFFFFFULL);
    id.time_mid = static_cast<std::uint16_t>((time >> 32) & 0xFFFF);
    // The OR yields version 1 as long as time stays below 2^60, since the top four bits are not
    // masked off.
    id.time_hi_and_version = static_cast<std::uint16_t>(((time >> 48) & 0xFFFF) | 0x1000);
    // Six bits of the sequence survive under the variant bits 10, so this byte lies in 0x80..0xBF.
    id.clock_seq_hi_and_reserved = static_cast<std::uint8_t>(((clockSeq >> 8) & 0x3F) | 0x80);
    id.clock_seq_low = static_cast<std::uint8_t>(clockSeq & 0xFF);
    for (int i = 0; i < 6; ++i)
        id.node[i] = buffer[i];
    return id;
}

std::string UUID::format(const tarv_uuid_t& id)
{
    // The text takes 36 characters plus the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.time_low, id.time_mid,
                  id.time_hi_and_version, id.clock_seq_hi_and_reserved, id.clock_seq_low, id.node[0], id.node[1],
                  id.node[2], id.node[3], id.node[4], id.node[5]);
    return text;
}

std::string UUID::M_Create_UUID()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t nowT = system_clock::to_time_t(now);
    const long offset = localOffsetSeconds(nowT);
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch()).count() +
                       static_cast<std::int64_t>(offset) * 10000000LL;
    const auto seconds = static_cast<std::int64_t>(nowT) + offset;
    return format(makeParts(static_cast<std::uint64_t>(ticks), static_cast<std::uint64_t>(seconds)));
}
