/*
 * Checks the byte record of a shot and the state around it: writing and reading back, reading
 * damaged records, and clearing. The tests set the fields of the shared ReplaySystem directly and
 * then call the method under test. Because that instance keeps its values between calls, a test
 * resets or sets what it relies on first.
 */
#include "core/ReplaySystem.h"
#include "services/Def.h"
#include "support/WorldFixture.h"

namespace {

class ReplaySystemTest : public WorldFixture {};

TEST_F(ReplaySystemTest, ShotRecordLayoutRoundTrips)
{
    ReplaySystem& r = ReplaySystem::Instance();
    r._ballIndex = 2;
    r._power = 5;
    r._isFireball = true;
    r._isDown = true;
    r._startPos = {0.25f, 0.0f, -0.5f};
    r._endPos = {1.5f, 2.25f, 13.0f};
    r._targetIndex = {24, 3, 7};
    const std::vector<std::uint8_t> bytes = r.shotRecord();
    // Six leading bytes, two positions of three 4-byte floats, a hit count and one byte for each
    // hit: 6 + 12 + 12 + 1 + 3 = 34.
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6)), (std::vector<std::uint8_t>{0, 2, 5, 1, 0, 1}));
    // 1.5f little-endian at the end x.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 18, bytes.begin() + 22)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xc0, 0x3f}));
    EXPECT_EQ(bytes[30], 3);

    // A second component with its own fields, so whatever it holds after reading came from the
    // bytes.
    ReplaySystem& copy = *engine::GameObject::create("Other")->addComponent<ReplaySystem>();
    ASSERT_TRUE(copy.readShotRecord(bytes));
    EXPECT_EQ(copy._ballIndex, 2);
    EXPECT_EQ(copy._power, 5);
    EXPECT_TRUE(copy._isFireball);
    EXPECT_FALSE(copy._isRight);
    EXPECT_TRUE(copy._isDown);
    EXPECT_EQ(copy._startPos, r._startPos);
    EXPECT_EQ(copy._endPos, r._endPos);
    EXPECT_EQ(copy._targetIndex, r._targetIndex);
}

TEST_F(ReplaySystemTest, DamagedRecordsAreReadOnlyAsFarAsTheyGo)
{
    // 31 bytes are a whole record with no hits: the count at index 30 is 0 and nothing follows it.
    std::vector<std::uint8_t> full(31, 0);
    full[2] = 3;
    full[3] = 2; // a flag byte other than 1 reads false
    const struct {
        std::vector<std::uint8_t> bytes;
        bool accepted;
        std::size_t hits;
    } cases[] = {
        {{}, false, 0},
        {{0, 1, 5}, false, 0},
        {[&] { auto b = full; b[0] = Def::MULTI_SKIP; return b; }(), false, 0},
        {full, true, 0},
        {[&] { auto b = full; b[30] = 4; b.push_back(9); return b; }(), true, 1}, // says 4, carries 1
    };
    for (const auto& c : cases) {
        ReplaySystem& r = ReplaySystem::Instance();
        // The rows share one instance, so hits read for one row must not be counted in the next.
        r.resetThrowInfo();
        r.resetHitInfo();
        EXPECT_EQ(r.readShotRecord(c.bytes), c.accepted) << c.bytes.size();
        EXPECT_EQ(r._targetIndex.size(), c.hits);
        EXPECT_FALSE(r._isFireball);
    }
}

TEST_F(ReplaySystemTest, ResetsClearTheirOwnPartOnly)
{
    ReplaySystem& r = ReplaySystem::Instance();
    r._ballIndex = 3;
    r._power = 4;
    r._endPos = {1, 1, 1};
    r._targetIndex = {1};
    r._isRight = true;
    r.resetThrowInfo();
    EXPECT_EQ(r._power, 0);
    EXPECT_EQ(r._endPos, glm::vec3(0.0f));
    // The ball and the hits survive clearing the throw; the hits and the right flag go with
    // resetHitInfo.
    EXPECT_EQ(r._ballIndex, 3);
    EXPECT_EQ(r._targetIndex.size(), 1u);
    r.resetHitInfo();
    EXPECT_TRUE(r._targetIndex.empty());
    EXPECT_FALSE(r._isRight);
    // Nothing to throw: replay leaves the record alone.
    r._endPos = {2, 2, 2};
    // The power is still 0 from resetThrowInfo. With a power of 3, the same call below clears both
    // power and end position.
    r.replay();
    EXPECT_EQ(r._endPos, glm::vec3(2.0f));
    // A replayed throw is used up, even with no rack to throw it from.
    r._power = 3;
    r.replay();
    EXPECT_EQ(r._power, 0);
    EXPECT_EQ(r._endPos, glm::vec3(0.0f));
}

} // namespace
