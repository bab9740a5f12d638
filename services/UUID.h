#pragma once
#include <cstdint>
#include <string>

// Time-based identifiers in the 8-4-4-4-12 layout. The last twelve characters are random node
// bytes; the player's short user id is taken from them.
class UUID {
public:
    struct tarv_uuid_t {
        std::uint32_t time_low = 0;
        std::uint16_t time_mid = 0;
        std::uint16_t time_hi_and_version = 0;
        std::uint8_t clock_seq_hi_and_reserved = 0;
        std::uint8_t clock_seq_low = 0;
        std::uint8_t node[6] = {};
    };

    static std::string M_Create_UUID();

    // The parts for a given clock, for tests: `ticks100ns` since 1970 in local time, `seconds`
    // since 1970 in local time.
    static tarv_uuid_t makeParts(std::uint64_t ticks100ns, std::uint64_t seconds);
    static std::string format(const tarv_uuid_t& id);

    static std::uint64_t g_nSeed;

private:
    static int _rand();
};
