#include "targets/PingPongPath.h"

#include <gtest/gtest.h>

TEST(PingPongPathTest, LegsAlternateAndClampAtTheEnds)
{
    PingPongPath path;
    path.set({0, 0, 0}, {10, 0, 0});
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
    EXPECT_EQ(path._time, 0.0f);
}
