#include <gtest/gtest.h>

#include <cstdlib>

#include "core/GameManager.h"
#include "tools/LevelPlayCheck.h"

namespace {

// Every generated level of a kind whose rules exist is played by the bot, with real physics, one
// process per core: each must be cleared within its supply, and a STAGE level at full power must
// reach the three stars the star table promises.
TEST(LadderPlayTest, EveryCanPlateAndPanelLevelIsClearedWithThreeStars)
{
    LevelPlayOptions options;
    const char* root = std::getenv("LOBTOSS_CONTENT_DIR");
    ASSERT_TRUE(root) << "the test needs the built content";
    options.contentRoot = root;
    options.executable = LOBTOSS_EXE;
    options.kinds = {GameManager::CAN, GameManager::PLATE, GameManager::PANEL};
    options.progress = false;
    for (int n = 1; n <= 1000; ++n)
        options.levels.push_back(n);
    for (int n : {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2222})
        options.levels.push_back(n);

    const auto results = playLevels(options);
    ASSERT_GT(results.size(), 500u);
    int failures = 0;
    for (const auto& r : results) {
        const bool stage = r.level <= 1000;
        if (!r.error.empty() || !r.cleared || (stage && r.stars != 3)) {
            ADD_FAILURE() << "level " << r.level << ": "
                          << (!r.error.empty() ? r.error
                              : !r.cleared   ? "not cleared with " + std::to_string(r.balls) + " of " +
                                                 std::to_string(r.limit) + " balls"
                                             : "grade " + std::to_string(r.stars) + " at full power");
            if (++failures > 20)
                break;
        }
    }
}

// Every fruit level of the ladder: the bot, leading the fruit as a player must, clears each
// within its supply of balls.
TEST(LadderPlayTest, EveryFruitLevelIsCleared)
{
    LevelPlayOptions options;
    const char* root = std::getenv("LOBTOSS_CONTENT_DIR");
    ASSERT_TRUE(root) << "the test needs the built content";
    options.contentRoot = root;
    options.executable = LOBTOSS_EXE;
    options.kinds = {GameManager::FRUITS};
    options.progress = false;
    for (int n = 1; n <= 1000; ++n)
        options.levels.push_back(n);

    const auto results = playLevels(options);
    ASSERT_GT(results.size(), 20u);
    int failures = 0;
    for (const auto& r : results) {
        if (!r.error.empty() || !r.cleared) {
            ADD_FAILURE() << "level " << r.level << ": "
                          << (!r.error.empty() ? r.error
                                               : "not cleared with " + std::to_string(r.balls) + " of " +
                                                     std::to_string(r.limit) + " balls");
            if (++failures > 20)
                break;
        }
    }
}

} // namespace

namespace {

// Timed levels of rotating and hanging targets: the bot must reach each one's mission score
// within its seconds. Every one of them is cheap to play, so the sample is all of them.
TEST(LadderPlayTest, EveryRotatingAndHangingTargetLevelIsCleared)
{
    LevelPlayOptions options;
    const char* root = std::getenv("LOBTOSS_CONTENT_DIR");
    ASSERT_TRUE(root) << "the test needs the built content";
    options.contentRoot = root;
    options.executable = LOBTOSS_EXE;
    options.kinds = {GameManager::RTARGET, GameManager::HTARGET};
    options.progress = false;
    for (int n = 1; n <= 1000; ++n)
        options.levels.push_back(n);

    const auto results = playLevels(options);
    ASSERT_GT(results.size(), 60u);
    int failures = 0;
    for (const auto& r : results) {
        if (!r.error.empty() || !r.cleared) {
            ADD_FAILURE() << "level " << r.level << ": "
                          << (!r.error.empty() ? r.error
                                               : "score " + std::to_string(r.score) + " when the " +
                                                     std::to_string(r.limit) + " seconds ran out");
            if (++failures > 20)
                break;
        }
    }
}

} // namespace
