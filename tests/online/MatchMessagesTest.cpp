// The match messages as bytes on the wire, written out by hand, read and written both ways.
#include <gtest/gtest.h>

#include <numeric>

#include "core/ReplaySystem.h"
#include "online/MatchMessages.h"
#include "services/Def.h"
#include "support/WorldFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace Vk;

// 25 panel bytes: the first eight are overwritten with 5, 5, 4, 4, 3, 3, 2, 2 and the other 17
// stay 1. The uneven start makes a shifted or reordered copy show up in the comparisons.
Bytes board()
{
    Bytes b(25, 1);
    const std::uint8_t high[] = {5, 5, 4, 4, 3, 3, 2, 2};
    std::copy(std::begin(high), std::end(high), b.begin());
    return b;
}

// Wire layout by hand: two country bytes, one ball byte, then the 25 panels, 28 bytes in all. Zero
// for both country bytes stands for no country.
Bytes infoBytes(std::uint8_t c0, std::uint8_t c1, std::uint8_t ball)
{
    Bytes out{c0, c1, ball};
    const Bytes b = board();
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The in-memory counterpart of infoBytes with the same board, so a row can pair the two. The
// country is text here, and "none" is the value that goes out as two zero bytes.
MatchInfo info(const char* national, int ball)
{
    MatchInfo i;
    i.national = national;
    i.ballType = ball;
    const Bytes b = board();
    std::copy(b.begin(), b.end(), i.panels.begin());
    return i;
}

TEST(MatchMessagesTest, MatchInformationBothWays)
{
    const struct {
        const char* what;
        MatchInfo value;
        Bytes bytes;
    } cases[] = {
        {"a country", info("kr", 3), infoBytes('k', 'r', 3)},
        {"no country", info("none", 0), infoBytes(0, 0, 0)},
        {"the last ball design", info("us", 13), infoBytes('u', 's', 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.encode(), c.bytes);
        // Ties the handwritten 28 bytes to the declared size before they are decoded.
        ASSERT_EQ(c.bytes.size(), MatchInfo::SIZE);
        const auto read = MatchInfo::decode(c.bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.value);
    }
}

// Only a message that is too short is refused. Other odd input is accepted and brought into range:
// upper case becomes lower case, ball 200 becomes 13, the last design, and a country that is not
// two usable letters becomes "none".
TEST(MatchMessagesTest, ForeignMatchInformationIsReadSafely)
{
    const struct {
        const char* what;
        Bytes bytes;
        bool accepted;
        const char* national;
        int ball;
    } cases[] = {
        {"one byte short", Bytes(27, 1), false, "", 0},
        {"upper-case country", infoBytes('G', 'B', 2), true, "gb", 2},
        {"a ball past the shop", infoBytes('j', 'p', 200), true, "jp", 13},
        {"country bytes that name no flag", infoBytes('.', '/', 1), true, "none", 1},
        {"only one country byte", infoBytes('k', 0, 1), true, "none", 1},
        {"extra bytes after the board", [] { Bytes b = infoBytes('b', 'r', 4); b.push_back(99); return b; }(), true, "br", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = MatchInfo::decode(c.bytes);
        // Stops at a wrong verdict, so the dereferences below are reached only with a value
        // present. A row refused as expected has nothing more to compare.
        ASSERT_EQ(read.has_value(), c.accepted);
        if (!read)
            continue;
        EXPECT_EQ(read->national, c.national);
        EXPECT_EQ(read->ballType, c.ball);
        // Holds for the row with a trailing 99 too: the surplus byte must not reach the panels.
        EXPECT_EQ(Bytes(read->panels.begin(), read->panels.end()), board());
    }
}

// Four draw bytes followed by the 28 information bytes make 32. The information stays raw bytes at
// this level and is compared as such, without going through MatchInfo.
TEST(MatchMessagesTest, SynchroIsTheDrawThenTheInformation)
{
    Synchro s;
    s.userLevel = {5, 0, 127, 9};
    s.info = infoBytes('k', 'r', 1);
    Bytes wire{5, 0, 127, 9};
    const Bytes i = infoBytes('k', 'r', 1);
    wire.insert(wire.end(), i.begin(), i.end());
    ASSERT_EQ(wire.size(), Synchro::SIZE);
    EXPECT_EQ(s.encode(), wire);
    const auto read = Synchro::decode(wire);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userLevel, s.userLevel);
    EXPECT_EQ(read->info, i);
    // The length must match exactly: 31, 0 and 33 bytes are all refused, whereas MatchInfo::decode
    // lets extra bytes pass.
    EXPECT_FALSE(Synchro::decode(Bytes(wire.begin(), wire.end() - 1)));
    EXPECT_FALSE(Synchro::decode({}));
    Bytes longer = wire;
    longer.push_back(0);
    EXPECT_FALSE(Synchro::decode(longer));
}

// The first differing byte decides: 5 against 4 gives -1 whatever follows. The result is 1 when
// mine is smaller, -1 when it is larger and 0 for equal draws. Read as signed, 200 would be -56
// and the last row would turn to 1.
TEST(MatchMessagesTest, SmallerDrawStarts)
{
    const struct {
        UserLevel mine, theirs;
        int result;
    } cases[] = {
        {{5, 0, 0, 0}, {4, 127, 127, 127}, -1}, // the opponent throws first
        {{4, 127, 127, 127}, {5, 0, 0, 0}, 1},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, 1},
        {{0, 0, 200, 0}, {0, 0, 100, 0}, -1}, // unsigned, not signed, bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareUserLevel(c.mine, c.theirs), c.result);
}

TEST(MatchMessagesTest, EveryControlEventCarriesItsOwnCode)
{
    const struct {
        std::uint8_t code;
        Bytes payload;
    } frames[] = {
        {MatchEvent::PING, {1}},          {MatchEvent::GIVEUP, {3}},          {MatchEvent::CLEAR, {4}},
        {MatchEvent::FAIL, {5}},          {MatchEvent::READY_FOR_START, {6}}, {MatchEvent::CONNECT_CHECK, {7}},
        {MatchEvent::CONNECT_SUCCESS, {8}},
    };
    // The code is cast to int in the message because a uint8_t would be printed as a character.
    for (const auto& f : frames)
        EXPECT_EQ(controlPayload(f.code), f.payload) << int(f.code);
    EXPECT_EQ(MatchEvent::SYNCHRO, 0);
    EXPECT_EQ(MatchEvent::DATA, 2);
    // The same single byte as the ping payload above, so content alone does not tell the two
    // apart.
    EXPECT_EQ(skipRecord(), (Bytes{1}));
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the test that needs WorldFixture
// has a suite of its own.
class ShotRecordWireTest : public WorldFixture {};

TEST_F(ShotRecordWireTest, ShotAndSkipRecordsBothWays)
{
    // Ball 2, power 4, no fireball, right, not down; start (0, 0.5, -1), end (1.5, 2, 13); hits 7 and 24.
    Bytes shot{0, 2, 4, 0, 1, 0};
    // Little-endian IEEE 754 floats: 0.5 is 0x3f000000 and so ends in 0x3f, and 13 is 0x41500000.
    // The six values are exact in binary, which lets the vectors below be compared with plain
    // equality.
    const Bytes floats[] = {{0, 0, 0, 0},          {0, 0, 0, 0x3f}, {0, 0, 0x80, 0xbf},
                            {0, 0, 0xc0, 0x3f},    {0, 0, 0, 0x40}, {0, 0, 0x50, 0x41}};
    for (const Bytes& f : floats)
        shot.insert(shot.end(), f.begin(), f.end());
    // Must be taken before the hits are appended to shot. 6 leading bytes, 24 float bytes and a
    // zero count give 31.
    const Bytes noHits = [&] { Bytes b = shot; b.push_back(0); return b; }();
    // The count comes first, then one byte per hit, for 33 bytes in all.
    shot.insert(shot.end(), {2, 7, 24});

    ReplaySystem& r = ReplaySystem::Instance();
    ASSERT_TRUE(r.readShotRecord(shot));
    EXPECT_EQ(r._ballIndex, 2);
    EXPECT_EQ(r._power, 4);
    EXPECT_FALSE(r._isFireball);
    EXPECT_TRUE(r._isRight);
    EXPECT_FALSE(r._isDown);
    EXPECT_EQ(r._startPos, glm::vec3(0.0f, 0.5f, -1.0f));
    EXPECT_EQ(r._endPos, glm::vec3(1.5f, 2.0f, 13.0f));
    EXPECT_EQ(r._targetIndex, (std::vector<int>{7, 24}));
    // Written from the fields that readShotRecord has just filled, so this closes the round trip.
    EXPECT_EQ(r.shotRecord(), shot);
    EXPECT_EQ(dataKind(shot), DataKind::SHOT);

    // No hits: exactly the 31-byte header.
    ASSERT_TRUE(r.readShotRecord(noHits));
    EXPECT_EQ(noHits.size(), 31u);
    // The earlier hits 7 and 24 must be gone after the second read, or they would be written out
    // again here.
    EXPECT_EQ(r.shotRecord(), noHits);

    // The count says how long the record is: one byte more or less is no shot record.
    for (const Bytes& wrong : {Bytes(shot.begin(), shot.end() - 1), [&] { Bytes b = shot; b.push_back(3); return b; }(),
                               [&] { Bytes b = noHits; b.push_back(7); return b; }()})
        EXPECT_FALSE(r.readShotRecord(wrong)) << wrong.size();

    // A skip is exactly one byte. The same byte with anything after it, another lone byte and an
    // empty record are OTHER.
    EXPECT_EQ(dataKind({Def::MULTI_SKIP}), DataKind::SKIP);
    EXPECT_EQ(dataKind({Def::MULTI_SKIP, 0}), DataKind::OTHER);
    EXPECT_EQ(dataKind({2}), DataKind::OTHER);
    EXPECT_EQ(dataKind({}), DataKind::OTHER);
}

} // namespace
