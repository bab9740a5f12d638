/*
 * Checks which replay files are kept on disk and how two games of a level are ranked. The ranking
 * test compares bare claims; the others write through keep or share and look at the result through
 * best, recent or the directory itself. The data path belongs to the whole process, so the fixture
 * points it at a temporary directory and puts the old one back.
 */
#include "core/ReplayKeeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/platform/Application.h"

namespace {

// Sets only what these tests compare: mode, level and claim. In the claims below, the first value
// is cleared, the second the score, the fourth the stars, the sixth the balls and the last the
// time.
ReplayFile game(ReplayFile::Mode mode, int level, ReplayFile::Claim claim)
{
    ReplayFile f;
    f.mode = mode;
    f.level = static_cast<std::uint32_t>(level);
    f.claim = claim;
    return f;
}

class ReplayKeeperTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("replay-keeper-" + std::to_string(::getpid()));
    // Read when the fixture is constructed, which is before SetUp changes the path.
    std::string saved = engine::Application::persistentDataPath();
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::setPersistentDataPath(dir.string());
    }
    void TearDown() override
    {
        engine::Application::setPersistentDataPath(saved);
        std::filesystem::remove_all(dir);
    }
};

} // namespace

TEST(ReplayKeeperRules, TheBetterGameOfALevel)
{
    using C = ReplayFile::Claim;
    const struct {
        C a, b;
        bool aBetter;
    } cases[] = {
        {{true, 1, 0, 1, 0, 9, 900}, {false, 50, 0, 0, 0, 1, 100}, true}, // a clear beats any loss
        {{true, 1, 0, 3, 0, 9, 900}, {true, 50, 0, 2, 0, 1, 100}, true},  // then stars
        {{true, 6, 0, 3, 0, 9, 900}, {true, 5, 0, 3, 0, 1, 100}, true},   // then the score
        {{true, 5, 0, 3, 0, 4, 900}, {true, 5, 0, 3, 0, 5, 100}, true},   // then fewer balls
        {{true, 5, 0, 3, 0, 5, 100}, {true, 5, 0, 3, 0, 5, 101}, true},   // then less time
        {{true, 5, 0, 3, 0, 5, 100}, {true, 5, 0, 3, 0, 5, 100}, false},  // a tie keeps the old one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplayKeeper::better(c.a, c.b), c.aBetter) << c.a.score << " vs " << c.b.score;
        // The order must not hold both ways round. The tie is left out, since neither side of it
        // is better.
        if (c.aBetter)
            EXPECT_FALSE(ReplayKeeper::better(c.b, c.a));
    }
}

TEST_F(ReplayKeeperTest, KeepsTheBestClearOfALevel)
{
    ReplayFile kept;
    ReplayKeeper::keep(game(ReplayFile::STAGE, 7, {false, 90, 0, 0, 0, 3, 100}), 1);
    EXPECT_FALSE(ReplayKeeper::best(7, kept)) << "a lost game is no best";
    ReplayKeeper::keep(game(ReplayFile::STAGE, 7, {true, 10, 0, 2, 0, 3, 100}), 2);
    // A higher score, 30 against 10, but one star against two: stars are compared first.
    ReplayKeeper::keep(game(ReplayFile::STAGE, 7, {true, 30, 0, 1, 0, 3, 100}), 3);
    ASSERT_TRUE(ReplayKeeper::best(7, kept));
    EXPECT_EQ(kept.claim.score, 10) << "fewer stars did not replace it";
    // The stars are equal now, so the score of 20 beats 10 and the file is replaced.
    ReplayKeeper::keep(game(ReplayFile::STAGE, 7, {true, 20, 0, 2, 0, 3, 100}), 4);
    ASSERT_TRUE(ReplayKeeper::best(7, kept));
    EXPECT_EQ(kept.claim.score, 20);
    EXPECT_FALSE(ReplayKeeper::best(8, kept));
    // Only the file is left where it was written: no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "replays" / "best"), {}), 1);
}

TEST_F(ReplayKeeperTest, KeepsTheLastGamesAndTheLastOfEachMode)
{
    ReplayKeeper::keep(game(ReplayFile::COMPUTER, 2, {}), 1);
    ReplayKeeper::keep(game(ReplayFile::TWO_PLAYER, 0, {}), 2);
    // Games 3 to 27 are 25 stage games, enough to push the first two out of the recent ones.
    for (std::uint64_t g = 3; g < 3 + 25; ++g)
        ReplayKeeper::keep(game(ReplayFile::STAGE, static_cast<int>(g), {}), g);
    // The same game kept again, after a continue, is one file.
    ReplayKeeper::keep(game(ReplayFile::STAGE, 27, {true, 1, 0, 1, 0, 1, 1}), 27);
    const std::vector<std::string> recent = ReplayKeeper::recent();
    // The two extra files are the computer and the two-player game, each kept as the last of its
    // mode.
    ASSERT_EQ(recent.size(), ReplayKeeper::RECENT + 2);
    // The list runs from the newest to the oldest, so game 1 comes last.
    EXPECT_NE(recent.front().find("stage"), std::string::npos);
    EXPECT_NE(recent[recent.size() - 2].find("two"), std::string::npos);
    EXPECT_NE(recent.back().find("computer"), std::string::npos);
    // Game 28 is itself among the recent ones, and game 2 is no longer the last of its mode; only
    // the computer game remains as an extra.
    ReplayKeeper::keep(game(ReplayFile::TWO_PLAYER, 0, {}), 28);
    EXPECT_EQ(ReplayKeeper::recent().size(), ReplayKeeper::RECENT + 1) << "the older two-player game went";
}

TEST_F(ReplayKeeperTest, ASharedCopyGetsANameOfItsOwn)
{
    const ReplayFile f = game(ReplayFile::STAGE, 12, {true, 3, 0, 3, 0, 3, 500});
    const std::string a = ReplayKeeper::share(f), b = ReplayKeeper::share(f);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::filesystem::path(a).parent_path(), dir / "replays");
    EXPECT_NE(a.find("stage-level-12"), std::string::npos);
}
