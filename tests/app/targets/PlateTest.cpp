/*
 * Checks what a plate does to the ball that breaks it: first the speed rule on its own, then the
 * same rule in a real throw that also scores a point. Weak balls are sent back, while full-power
 * balls and fireballs carry on.
 */
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Plate.h"

namespace {

class PlateTest : public GameSceneFixture {};

// Powers 1 and 2 give a flat -2 whatever the speed, 3 and 4 take off 4 (30 becomes 26), 5 takes
// off 2 (30 becomes 28), and 0 and 7, outside that range, leave the speed alone.
TEST(PlateBounce, NewZVelocityByPower)
{
    const struct {
        int power;
        float z, after;
    } cases[] = {{1, 30, -2}, {2, 5, -2}, {3, 30, 26}, {4, 10, 6}, {5, 30, 28}, {0, 30, 30}, {7, 12, 12}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Plate::bounceZ(c.power, c.z), c.after) << c.power;
}

struct BreakingAPlateScoresAndBouncesAWeakBallBackCase {
    int power;
    bool fireball;
    bool comesBack;
};
class BreakingAPlateScoresAndBouncesAWeakBallBack : public PlateTest,
    public ::testing::WithParamInterface<BreakingAPlateScoresAndBouncesAWeakBallBackCase> {};

TEST_P(BreakingAPlateScoresAndBouncesAWeakBallBack, Case)
{
    const BreakingAPlateScoresAndBouncesAWeakBallBackCase& c = GetParam();
    writeLevel(1, GameManager::PLATE, 3, {{Obstacle::PLATE, {0, 1.2f, 8}}}, 5);
    play(1);
    step();
    Ball* ball = waiting().front();
    game->session().setFireball(c.fireball);
    ball->setThrow({0, 1.45f, 8.3f}, c.power, c.fireball); // ends inside the plate
    bool broke = false;
    float zAfter = 0;
    runUntil(
        [&] {
            // The score marks the break. The speed is read in that same step, before later
            // movement can change it.
            if (!broke && game->session().score() > 0) {
                broke = true;
                zAfter = ball->rBody()->velocity().z;
            }
            return broke;
        },
        200);
    ASSERT_TRUE(broke) << c.power;
    EXPECT_EQ(game->session().score(), 1);
    if (c.comesBack)
        EXPECT_FLOAT_EQ(zAfter, -2.0f) << c.power;
    else
        EXPECT_GT(zAfter, 0.0f) << c.power;
    runSeconds(0.5);
    EXPECT_EQ(ball->transform().position().z < 8.0f, c.comesBack) << c.power;
}

const BreakingAPlateScoresAndBouncesAWeakBallBackCase CASES_BreakingAPlateScoresAndBouncesAWeakBallBack[] = {
    {1, false, true}, {5, false, false}, {2, true, false}};
INSTANTIATE_TEST_SUITE_P(PlateTest, BreakingAPlateScoresAndBouncesAWeakBallBack,
                         ::testing::ValuesIn(CASES_BreakingAPlateScoresAndBouncesAWeakBallBack));

} // namespace
