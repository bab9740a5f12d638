/*
 * Checks a path that runs back and forth between two points, where step() takes the frame time and
 * the seconds per leg and returns the new position. The tables cover turning at the ends, ends
 * that coincide and times that are zero, negative or not finite. The last test checks that ahead()
 * predicts a position without changing the path's state.
 */
#include "targets/PingPongPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PingPongPathTest, LegsAlternateAndClampAtTheEnds)
{
    PingPongPath path;
    path.set({0, 0, 0}, {10, 0, 0});
    // Time beyond the end of a leg is dropped: 0.5 + 0.75 stops at 10 and turns round, and the
    // next 0.25 gives 7.5, not 5.
    const struct {
        float dt;
        float x;
        bool back;
    } steps[] = {{0.5f, 5, false}, {0.75f, 10, true}, {0.25f, 7.5f, true}, {0.75f, 0, false}, {0.1f, 1, false}};
    for (const auto& s : steps) {
        const glm::vec3 p = path.step(s.dt, 1.0f);
        EXPECT_FLOAT_EQ(p.x, s.x);
        EXPECT_EQ(path._isPingPong, s.back);
    }
}

TEST(PingPongPathTest, CoincidingEndsStayStill)
{
    PingPongPath path;
    path.set({1, 2, 3}, {1, 2, 3});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(path.step(0.7f, 1.0f), glm::vec3(1, 2, 3));
    EXPECT_FALSE(path._isPingPong);
    // With no distance to cover, the clock does not run either, so 3 steps of 0.7 never end a leg.
    EXPECT_EQ(path._time, 0.0f);
}

TEST(PingPongPathTest, LegsOfNoLengthAndFramesOfNoTimeKeepThePoseFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A leg that is zero, negative or NaN ends on the first frame with positive time. A frame that
    // is zero, negative or NaN counts as no time, and an infinite frame finishes even an infinite
    // leg.
    const struct {
        float leg;
        float dt;
        float x;   // where the first step puts it
        bool back; // and whether that ended the leg
    } cases[] = {
        {0.0f, 0.0f, 0.0f, false},   // a pause over a leg of no length: nothing moves
        {0.0f, 0.016f, 10.0f, true}, // the leg is over at once
        {-1.0f, 0.016f, 10.0f, true},
        {nan, 0.016f, 10.0f, true},
        {nan, 0.0f, 0.0f, false},
        {inf, 0.016f, 0.0f, false}, // never gets anywhere
        {1.0f, 0.0f, 0.0f, false},
        {1.0f, nan, 0.0f, false},
        {1.0f, -0.5f, 0.0f, false},
        {1.0f, inf, 10.0f, true},
        {inf, inf, 10.0f, true},
    };
    for (const auto& c : cases) {
        PingPongPath path;
        path.set({0, 0, 0}, {10, 0, 0});
        const glm::vec3 p = path.step(c.dt, c.leg);
        EXPECT_FLOAT_EQ(p.x, c.x) << "leg " << c.leg << ", frame " << c.dt;
        EXPECT_EQ(path._isPingPong, c.back) << "leg " << c.leg << ", frame " << c.dt;
        // Repeats the same input, since a bad value kept in the state might only show in a later
        // step.
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 q = path.step(c.dt, c.leg);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(path._time)) << "leg " << c.leg << ", frame " << c.dt;
        }
    }
}

TEST(PingPongPathTest, LookingAheadFollowsTheFramesWithoutMovingThePath)
{
    PingPongPath path;
    path.set({0, 0, 0}, {6, 0, 0});
    path.step(0.5f, 1.0f); // half way out
    const struct {
        float seconds;
        float x;
    } cases[] = {{0.0f, 3.0f}, {0.25f, 4.5f}, {0.5f, 6.0f}, {0.75f, 4.5f}, {1.0f, 3.0f}};
    // From x = 3 outward, 0.5 s reaches the end at 6 and 0.75 s is back at 4.5. A sixtieth of a
    // second covers 0.1 here, so the tolerance allows about one frame of error.
    for (const auto& c : cases)
        EXPECT_NEAR(path.ahead(c.seconds, 1.0f).x, c.x, 0.11f) << c.seconds;
    EXPECT_FLOAT_EQ(path._time, 0.5f);
    EXPECT_FALSE(path._isPingPong);
    // An endless look ahead over a leg of no length must still return, and with a finite value.
    EXPECT_TRUE(std::isfinite(path.ahead(std::numeric_limits<float>::infinity(), 0.0f).x));
}
