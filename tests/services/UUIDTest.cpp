/*
 * Checks the text form of generated identifiers, then the fields built from a fixed clock value
 * and seed.
 */
#include "services/UUID.h"

#include <gtest/gtest.h>

#include <regex>

TEST(UUIDTest, IdentifiersHaveVersionVariantAndRandomNode)
{
    const std::regex form("^[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    for (int i = 0; i < 50; ++i) {
        const std::string id = UUID::M_Create_UUID();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        // Offset 24 skips 8 + 4 + 4 + 4 hex digits and four hyphens, so this reads the first byte
        // of the node.
        const int firstNodeByte = std::stoi(id.substr(24, 2), nullptr, 16);
        EXPECT_EQ(firstNodeByte & 1, 1) << id;
    }
}

TEST(UUIDTest, PartsComeFromTheClockAndTheSeededSequence)
{
    // 2026-01-01 00:00:00 in 100 ns ticks and seconds.
    const std::uint64_t seconds = 1767225600ULL;
    const auto id = UUID::makeParts(seconds * 10000000ULL, seconds);
    const std::uint64_t t = seconds * 10000000ULL * 10ULL + 122192928000000000ULL;
    EXPECT_EQ(id.time_low, static_cast<std::uint32_t>(t));
    EXPECT_EQ(id.time_mid, static_cast<std::uint16_t>(t >> 32));
    EXPECT_EQ(id.time_hi_and_version, static_cast<std::uint16_t>((t >> 48) | 0x1000));
    // One step of a linear congruential generator seeded with the seconds. Bits 16 to 30 form the
    // sequence; its low 14 bits survive, six of them beside the variant bits 0x80.
    const std::uint64_t state = seconds * 214013ULL + 2531011ULL;
    const int seq = static_cast<int>((state >> 16) & 0x7FFF);
    EXPECT_EQ(id.clock_seq_hi_and_reserved, ((seq >> 8) & 0x3F) | 0x80);
    EXPECT_EQ(id.clock_seq_low, seq & 0xFF);
}
