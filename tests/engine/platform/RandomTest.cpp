#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

TEST(RandomTest, RangesIncludeBothEnds)
{
    std::set<int> seen;
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const int r = engine::Random::range(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 2);
        seen.insert(r);
        const float f = engine::Random::range(0.25f, 0.75f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.75f);
        low = std::min(low, f);
        high = std::max(high, f);
    }
    // All of -2 to 2 must turn up. The float checks want a draw in the outer 0.01 at each end, 2%
    // of the 0.5 span, or about 40 of 2000 even draws.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_LT(low, 0.26f);
    EXPECT_GT(high, 0.74f);
    EXPECT_EQ(engine::Random::range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, ASeedReplaysTheDraws)
{
    engine::Random::setSeed(42);
    const int a = engine::Random::range(0, 1000000);
    const float b = engine::Random::value();
    engine::Random::setSeed(42);
    EXPECT_EQ(engine::Random::range(0, 1000000), a);
    EXPECT_EQ(engine::Random::value(), b);
}

// A replay puts the generator back where the game began: the same draws follow, whatever mix
// of integer and float draws came before.
TEST(RandomTest, APositionRestoresTheDrawsThatFollow)
{
    engine::Random::setSeed(7);
    for (int i = 0; i < 37; ++i)
        i % 3 ? (void)engine::Random::range(0, 1 + i * 1000) : (void)engine::Random::range(-1.0f, 1.0f);
    const engine::Random::Position at = engine::Random::position();
    EXPECT_EQ(at.seed, 7u);
    EXPECT_GE(at.draws, 37u);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(engine::Random::range(0, 1 << 30));
    engine::Random::setSeed(12345);
    (void)engine::Random::value();
    engine::Random::restore(at);
    EXPECT_EQ(engine::Random::position().draws, at.draws);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(engine::Random::range(0, 1 << 30), first[static_cast<std::size_t>(i)]) << "draw " << i;
    EXPECT_TRUE(engine::Random::seeded());
}

// A process seeded from LOBTOSS_SEED is seeded before its first draw: a game it records keeps to
// that seed instead of taking one of its own, so its pictures repeat run to run. Asked in a fresh
// copy of this program, whose generator nothing has touched yet.
TEST(RandomTest, TheEnvironmentsSeedCountsBeforeTheFirstDraw)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("LOBTOSS_SEED", "77", 1);
            const bool seeded = engine::Random::seeded();
            const engine::Random::Position at = engine::Random::position();
            std::exit(seeded && at.seed == 77 && at.draws == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
