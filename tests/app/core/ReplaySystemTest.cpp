/*
 * Fixes the byte layout of a shot record and what happens to one that arrives: it is written, read
 * back, refused when damaged, and on a live board either thrown or turned into a lost turn.
 * Damaged records are made by changing one good record, and the same list serves both the reader's
 * test and the board's. The shared ReplaySystem keeps its values between reads, so tests clear its
 * throw and hit parts before using it again.
 */
#include <algorithm>
#include <bit>
#include <limits>

#include "core/ReplaySystem.h"
#include "services/Def.h"
#include "support/app/BoardFixture.h"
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
    // 31 fixed bytes and one for each hit, here three. Byte 0 is the kind, then come ball index,
    // power and the fireball, right and down flags; the start takes bytes 6 to 17, the end 18 to
    // 29, and byte 30 counts the hits.
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6)), (std::vector<std::uint8_t>{0, 2, 5, 1, 0, 1}));
    // 1.5f little-endian at the end x.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 18, bytes.begin() + 22)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xc0, 0x3f}));
    EXPECT_EQ(bytes[30], 3);

    // Read into a second object, so the values compared below can only have come from the bytes.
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

TEST_F(ReplaySystemTest, DamagedRecordsAreRefusedWhole)
{
    std::vector<std::uint8_t> full(31, 0);
    // Power has to be set because 0 is refused; with it, 31 bytes and no hits make the shortest
    // record accepted.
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
        {[&] { auto b = full; b[30] = 4; b.push_back(9); return b; }(), false, 0}, // says 4, carries 1
        {[&] { auto b = full; b.push_back(9); return b; }(), false, 0},                 // says 0, carries 1
    };
    for (const auto& c : cases) {
        ReplaySystem& r = ReplaySystem::Instance();
        // Clears what the case before left behind, so that old hits are not taken for something
        // this record delivered.
        r.resetThrowInfo();
        r.resetHitInfo();
        EXPECT_EQ(r.readShotRecord(c.bytes), c.accepted) << c.bytes.size();
        EXPECT_EQ(r._targetIndex.size(), c.hits);
        EXPECT_FALSE(r._isFireball);
    }
}

// A shot record that replays: ball 1 at power 4 from the rack to the board, one plate hit.
std::vector<std::uint8_t> goodShot()
{
    ReplaySystem& r = *engine::GameObject::create("Maker")->addComponent<ReplaySystem>();
    r._ballIndex = 1;
    r._power = 4;
    r._startPos = {0.2f, 0.0f, 0.0f};
    r._endPos = {0.0f, 3.5f, 12.8f};
    r._targetIndex = {12};
    return r.shotRecord();
}

// Overwrites four bytes from the given offset, lowest byte first as the record stores them. The
// caller must keep the offset at least four bytes from the end; the record is passed by value, so
// the original stays good.
std::vector<std::uint8_t> withFloat(std::vector<std::uint8_t> b, std::size_t at, float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return b;
}

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v)
{
    b[at] = v;
    return b;
}

struct BadShot {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadShot> badShots()
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto good = goodShot();
    auto twoHits = good;
    // The count is raised along with the added byte, so the length agrees and plate 25 is the only
    // reason left to refuse.
    twoHits[30] = 2;
    twoHits.push_back(25);
    // One hit counted, then padding: the hit must not be credited from a record of the wrong length.
    auto padded = good;
    padded.resize(320, 0);
    auto uncounted = good;
    uncounted[30] = 0;
    // Offsets follow the layout: 6 is the start x, 14 the start z, 22 the end y and 26 the end z.
    // 1e30 is finite, so a test for NaN and infinity alone would let it through. Plates end at 24
    // and power at 5, so 25 and 6 are the first values too high.
    return {
        {"NaN start x", withFloat(good, 6, nan)},
        {"infinite start z", withFloat(good, 14, -inf)},
        {"NaN end y", withFloat(good, 22, nan)},
        {"end beyond any field", withFloat(good, 26, 1e30f)},
        {"power 0", withByte(good, 2, 0)},
        {"power 6", withByte(good, 2, 6)},
        {"ball index beyond a rack", withByte(good, 1, 200)},
        {"hit on plate 25", withByte(good, 31, 25)},
        {"second hit on plate 25", twoHits},
        {"32-byte record padded to 320", padded},
        {"hit beyond its count", uncounted},
    };
}

TEST_F(ReplaySystemTest, RecordsNoBoardCanReplayAreRefused)
{
    ReplaySystem& r = ReplaySystem::Instance();
    // The unchanged record must pass first; otherwise the damaged copies could be refused for a
    // fault they all share.
    ASSERT_EQ(ReplaySystem::shotRecordFault(goodShot()), nullptr);
    ASSERT_TRUE(r.readShotRecord(goodShot()));
    for (const BadShot& c : badShots()) {
        r.resetThrowInfo();
        r.resetHitInfo();
        EXPECT_NE(ReplaySystem::shotRecordFault(c.bytes), nullptr) << c.what;
        EXPECT_FALSE(r.readShotRecord(c.bytes)) << c.what;
        EXPECT_EQ(r._power, 0) << c.what;
        EXPECT_TRUE(r._targetIndex.empty()) << c.what;
    }
}

class ReceivedShotTest : public BoardFixture {};

// Adds a case that only a board can refuse. The list is built when the tests are registered,
// before a fixture exists, so goodShot also runs without one.
std::vector<BadShot> refusedShots()
{
    auto cases = badShots();
    // Well formed, but the ball it names was already thrown.
    cases.push_back({"ball not waiting", goodShot()});
    return cases;
}

class RefusedShotTest : public BoardFixture, public ::testing::WithParamInterface<BadShot> {};

TEST_P(RefusedShotTest, PassesTheTurnAsASkipWould)
{
    const BadShot& c = GetParam();
    match(Def::PLAYER_MULTI);
    runSeconds(0.2);
    // Compared as a string, since comparing the pointers would not compare the text. Ball 1 is the
    // one goodShot names, and it must go before the waiting balls are counted.
    if (std::string(c.what) == "ball not waiting")
        waiting(1)[1]->gameObject().setActive(false);
    const int before = static_cast<int>(waiting(1).size());
    GameManager::Instance().multiData.push_back(c.bytes);
    engine::LogCapture log;
    step(2);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1) << c.what;
    EXPECT_TRUE(asked(UIScreens::POPUP_TIMEUP)) << c.what;
    EXPECT_EQ(static_cast<int>(waiting(1).size()), before - 1) << c.what;
    EXPECT_FALSE(balls->isShootingBall()) << c.what;
    const std::string& text = log.text();
    const std::size_t said = text.find("shot record rejected");
    EXPECT_NE(said, std::string::npos) << c.what;
    // Searching on from just past the first match shows that the refusal was logged a single time,
    // although two frames were run.
    EXPECT_EQ(text.find("shot record rejected", said + 1), std::string::npos) << c.what << ": once";
    EXPECT_TRUE(ReplaySystem::Instance()._targetIndex.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedShotTest, ::testing::ValuesIn(refusedShots()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ReceivedShotTest, OnlyAOneByteSkipRecordPassesTheTurn)
{
    match(Def::PLAYER_MULTI);
    runSeconds(0.2);
    // The extra byte makes this neither a skip nor a shot, so unlike a damaged shot record it
    // costs no turn.
    GameManager::Instance().multiData.push_back({Def::MULTI_SKIP, 0});
    step(2);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_MULTI);
    EXPECT_FALSE(asked(UIScreens::POPUP_TIMEUP));
    GameManager::Instance().multiData.push_back({Def::MULTI_SKIP});
    step(2);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1);
    EXPECT_TRUE(asked(UIScreens::POPUP_TIMEUP));
}

TEST_F(ReceivedShotTest, AGoodRecordThrowsTheOpponentsBall)
{
    match(Def::PLAYER_MULTI);
    runSeconds(0.2);
    GameManager::Instance().multiData.push_back(goodShot());
    step(2);
    EXPECT_TRUE(balls->isShootingBall());
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_MULTI);
    // Its hits wait for the ball to reach the board.
    EXPECT_EQ(ReplaySystem::Instance()._targetIndex, std::vector<int>{12});
    // The recorded hit is applied when the ball arrives, leaving the plate with 1 hp, and only
    // then is the hit list emptied.
    ASSERT_TRUE(runUntil([&] { return board()->plate(12)->hp() == 1; }, 120));
    EXPECT_TRUE(ReplaySystem::Instance()._targetIndex.empty());
}

TEST_F(ReplaySystemTest, ResetsClearTheirOwnPartOnly)
{
    ReplaySystem& r = ReplaySystem::Instance();
    r._ballIndex = 3;
    r._power = 4;
    r._endPos = {1, 1, 1};
    r._targetIndex = {1};
    r._isRight = true;
    // Clears the power and the end point but not the ball index or the hits; the right flag
    // belongs to the hit part and goes with the second reset.
    r.resetThrowInfo();
    EXPECT_EQ(r._power, 0);
    EXPECT_EQ(r._endPos, glm::vec3(0.0f));
    EXPECT_EQ(r._ballIndex, 3);
    EXPECT_EQ(r._targetIndex.size(), 1u);
    r.resetHitInfo();
    EXPECT_TRUE(r._targetIndex.empty());
    EXPECT_FALSE(r._isRight);
    // Nothing to throw: replay leaves the record alone.
    r._endPos = {2, 2, 2};
    // With power 0 there is no throw, so the end point set just above must survive; with power 3
    // below, replaying clears it.
    r.replay();
    EXPECT_EQ(r._endPos, glm::vec3(2.0f));
    // A replayed throw is used up, even with no rack to throw it from.
    r._power = 3;
    r.replay();
    EXPECT_EQ(r._power, 0);
    EXPECT_EQ(r._endPos, glm::vec3(0.0f));
}

} // namespace
