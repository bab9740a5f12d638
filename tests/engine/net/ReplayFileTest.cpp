/*
 * Checks that a replay survives being written and read back, stays small, and is refused with a
 * one-line reason when anything is wrong with it. Most tests start from sample(), write it to
 * bytes, damage a copy and look at the text read returns, where an empty string means success.
 * Damage behind the checksum goes through resealed, since otherwise the checksum would refuse the
 * file before the field checks ran.
 */
#include "engine/net/ReplayFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Values are picked to expose lossy storage: a seed of 63 bits, a negative number in the claim, a
// float that needs its last digits, two events sharing the number 9, and a jump from 901 to
// 100000.
ReplayFile sample()
{
    ReplayFile f;
    f.version = "1.2.3";
    f.codeHash = 0x0123456789abcdefull;
    f.contentHash = 0xfedcba9876543210ull;
    f.mode = ReplayFile::COMPUTER;
    f.level = 3;
    f.ballDesign = 4;
    f.seed = (1ull << 62) + 5;
    f.draws = 1234;
    f.board = {5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f.claim = {true, 13, -2, 0, 1, 3, 3103};
    f.events.push_back({7, ReplayFile::TOUCH, 1});
    f.events.push_back({9, ReplayFile::THROW, 0, 5, 2, 0.25f, 0.875f, 0});
    f.events.push_back({9, ReplayFile::TOUCH, 0});
    f.events.push_back({300, ReplayFile::FIREBALL, 1});
    f.events.push_back({301, ReplayFile::THROW, 1, 1, 0, 1.0f, 0.2000001f, 9});
    f.events.push_back({900, ReplayFile::FREEZE, 0});
    f.events.push_back({901, ReplayFile::CONTINUE, 0});
    f.events.push_back({100000, ReplayFile::THROW, 0, 3, 17, 0.0f, 1.0f, 7});
    return f;
}

// A file whose body was edited and whose checksum was made again to match, as a forger would.
std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    // The edit comes first and the old four checksum bytes go next, so the new sum covers the
    // edited body. An index inside those last four bytes would be lost here.
    bytes.resize(bytes.size() - 4);
    // Appended low byte first: a sum of 0x11223344 ends the file as 44 33 22 11.
    const std::uint32_t c = ReplayFile::checksum(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    return bytes;
}

} // namespace

TEST(ReplayFileTest, WritesAndReadsBackEveryField)
{
    const ReplayFile f = sample();
    const std::vector<std::uint8_t> bytes = f.write();
    ReplayFile back;
    ASSERT_EQ(ReplayFile::read(bytes, back), "");
    EXPECT_EQ(back, f);
    // Writing again must give the same bytes, so nothing in the output may depend on anything but
    // the fields.
    EXPECT_EQ(back.write(), bytes);
}

// The figure the format is held to: a ten-throw level, each throw with its finger down and up.
TEST(ReplayFileTest, ATenThrowLevelFitsInAFewHundredBytes)
{
    ReplayFile f;
    f.version = "0.1.0";
    f.level = 56;
    f.claim = {true, 10, 0, 3, 0, 10, 4567};
    // Thirty events in all, so 512 bytes leave about 17 for each, header included.
    for (std::uint32_t i = 0; i < 10; ++i) {
        f.events.push_back({i * 150 + 100, ReplayFile::TOUCH, 1});
        f.events.push_back({i * 150 + 103, ReplayFile::THROW, 0, 5, i, 0.4567f, 0.789f, static_cast<std::int32_t>(i)});
        f.events.push_back({i * 150 + 104, ReplayFile::TOUCH, 0});
    }
    EXPECT_LE(f.write().size(), 512u);
}

TEST(ReplayFileTest, RefusesWhatIsNotAWholeReplayOfThisFormat)
{
    const std::vector<std::uint8_t> good = sample().write();
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    std::vector<std::uint8_t> flipped = good;
    // The checksum is left as it was, so this one bit has to be caught by it.
    flipped[good.size() / 2] ^= 0x10;
    std::vector<std::uint8_t> later = good;
    // Byte 4, right after the magic, is the format. The checksum no longer matches either, yet the
    // format must be the reason given, so it has to be checked first.
    later[4] = ReplayFile::FORMAT + 1;
    std::vector<std::uint8_t> huge(ReplayFile::MAX_BYTES + 1, 0);
    // A good beginning, so that size is the reason for refusal and not the magic.
    std::memcpy(huge.data(), good.data(), 8);
    // The mode's offset in the resealed row is 4 of magic, 1 of format, 1 of length, 5 for "1.2.3"
    // and 16 for the two hashes: 27. A version text of another length in sample() moves it.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a replay file"},
        {"a level file", {'L', 'T', 'L', 'V', 1, 0, 0, 0, 0}, "not a replay file"},
        {"the magic alone", cut(4), "not a replay file"},
        {"a later format", later, "replay format"},
        {"cut in the header", cut(7), "damaged"},
        {"cut before the checksum", cut(good.size() - 4), "damaged"},
        {"cut by one byte", cut(good.size() - 1), "damaged"},
        {"a flipped bit", flipped, "damaged: the checksum"},
        {"too large", huge, "larger than any replay"},
        // Resealed edits reach the field checks behind the checksum.
        {"an unknown mode", resealed(good, 4 + 1 + 1 + 5 + 16, 9), "unknown mode"},
        {"bytes after the events", [&] {
             std::vector<std::uint8_t> b = good;
             b.insert(b.end() - 4, 0);
             // Byte 0 is already 'L', so this edit changes nothing; the call is there to remake
             // the checksum over the added zero.
             return resealed(b, 0, 'L');
         }(), "bytes after the last event"},
    };
    for (const auto& c : cases) {
        ReplayFile out;
        // Differs from the sample's level 3, so a read that fills fields before refusing shows up.
        out.level = 77;
        const std::string why = ReplayFile::read(c.bytes, out);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": one line";
        EXPECT_EQ(out.level, 77u) << c.what << ": a refused file fills nothing";
    }
}

// Every prefix of a good file is refused, none read past its end (the sanitizers watch that).
TEST(ReplayFileTest, EveryTruncationIsRefused)
{
    const std::vector<std::uint8_t> good = sample().write();
    for (std::size_t n = 0; n < good.size(); ++n) {
        ReplayFile out;
        EXPECT_NE(ReplayFile::read({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)}, out), "") << n << " bytes";
    }
}

TEST(ReplayFileTest, AThrowOffTheScreenOrOfNoPowerIsDamage)
{
    // NaN is a case of its own because each comparison with it is false: a test for x < 0 or x > 1
    // would let it through.
    for (const auto& [x, power] : {std::pair{1.5f, 5}, {-0.1f, 3}, {0.5f, 0}, {0.5f, 6}, {std::nanf(""), 5}}) {
        ReplayFile f;
        f.events.push_back({1, ReplayFile::THROW, 0, static_cast<std::uint8_t>(power), 0, x, 0.5f, 0});
        ReplayFile out;
        // write stores the bad value under a matching checksum, so the refusal comes from the
        // range check in read.
        EXPECT_NE(ReplayFile::read(f.write(), out).find("damaged"), std::string::npos) << x << " power " << power;
    }
}
