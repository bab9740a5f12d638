/*
 * Checks a ball's flight from the shape of its curve to the end of its life. The BallPath and
 * BezierCurve tests work on bare numbers without a scene. The others take one waiting ball,
 * arrange wind, flags or obstacles, call setThrow() directly instead of using touches, and run the
 * physics for a time. What the session holds must be set before the throw, because the path is
 * fixed there.
 */
#include "core/Bezier.h"
#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"

namespace {

class BallTest : public GameSceneFixture {
protected:
    // One ball, and one can well away from its flight so the level is never cleared.
    Ball* oneBall(int type = GameManager::CAN, int limit = 1)
    {
        // The can stands on its pillar at x = -5, far from throws along x = 0. With it standing,
        // the level is not won, so tests can see what follows a spent ball.
        writeLevel(1, type, limit, {{Obstacle::PILLAR, {-5, -0.15f, 14}}, {Obstacle::CAN, {-5, 1.85f, 14}}}, 99);
        play(1);
        step();
        return waiting().front();
    }

    // A deep trigger target across the flight path: the ball flies through and on.
    void triggerTarget(float z)
    {
        // Three wide and three high around y 1.5, so both the flat and the high arcs pass through
        // it. Being a trigger, it reports the ball without stopping it.
        engine::GameObject* go = engine::GameObject::create("Target");
        go->setTag("Obstacle");
        go->transform().setPosition({0, 1.5f, z});
        auto* c = go->addComponent<engine::BoxCollider>();
        c->setSize({3, 3, 1});
        c->setIsTrigger(true);
    }
};

// The rise of the middle point is the forward distance times 0.2 less 0.02 per power: 13 x 0.1 =
// 1.3 at power 5 and 13 x 0.18 = 2.34 at power 1. Powers outside 1 to 5 are not clamped, so -2
// gives 13 x 0.24 = 3.12.
TEST(BallPath, ArcIsHigherTheWeakerTheThrow)
{
    const struct {
        int power;
        float rise; // above the midpoint, for a target 13 m out
    } cases[] = {{1, 2.34f}, {3, 1.82f}, {5, 1.3f}, {0, 2.6f}, {-2, 3.12f}};
    for (const auto& c : cases) {
        const Ball::Path p = Ball::makePath({0, 0, 0}, {0, 1, 13}, c.power, 0.0f);
        EXPECT_NEAR(p[1].y - 0.5f, c.rise, 1e-4f) << c.power;
        EXPECT_NEAR(p[1].z, 6.5f, 1e-5f);
    }
}

// The shift grows with wind and distance: wind 2 over 13 m gives 0.3, and half the distance
// against the other side gives -0.15. The end goes from 1 to 1.3, while the middle point stays at
// 0.5, halfway to the end without wind.
TEST(BallPath, WindMovesOnlyTheEndPoint)
{
    EXPECT_NEAR(Ball::windShift(2.0f, 13.0f), 0.3f, 1e-6f);
    EXPECT_NEAR(Ball::windShift(-2.0f, 6.5f), -0.15f, 1e-6f);
    const Ball::Path p = Ball::makePath({0, 0, 0}, {1, 1, 13}, 5, Ball::windShift(2.0f, 13.0f));
    EXPECT_NEAR(p[2].x, 1.3f, 1e-5f);
    EXPECT_NEAR(p[1].x, 0.5f, 1e-5f);
}

TEST(BallPath, ShareFlownPerPower)
{
    // Physics steps (0.02 s) to reach the 0.9 mark on a 13 m path.
    const struct {
        // Powers 3 and 4 share one speed, as do 1 and 2; values outside 1 to 5 get a speed of
        // their own between these.
        int power;
        int steps;
    } cases[] = {{5, 1}, {4, 11}, {3, 11}, {2, 30}, {1, 30}, {0, 21}, {6, 21}};
    const Ball::Path path = Ball::makePath({0, 0, 0}, {0, 1, 13}, 3, 0.0f);
    for (const auto& c : cases) {
        float percent = 0.0f;
        int steps = 0;
        // A step that would pass the mark stops exactly on it, which is why power 5 needs a single
        // step. The limit of 1000 ends the loop if the percentage ever stopped growing.
        while (percent < Ball::SPEED_LINE && steps < 1000) {
            percent = Ball::advancePercent(percent, c.power, path, 0.02f);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.power;
        EXPECT_FLOAT_EQ(percent, Ball::SPEED_LINE);
        // The last tenth is flown slowly whatever the power: ten steps more.
        for (int i = 0; i < 10; ++i)
            percent = Ball::advancePercent(percent, c.power, path, 0.02f);
        // Each slow step adds about 0.0108, so ten of them go from 0.9 to 1.0077: the percentage
        // may pass 1 and is not cut there.
        EXPECT_NEAR(percent, 1.0077f, 1e-3f) << c.power;
    }
}

// At 0.5 the weights are 1/4, 1/2 and 1/4, so y is 2 x 1/2 = 1 and z is 4 x 1/4 = 1. A position
// past 1, here 3, gives the end point.
TEST(BezierCurve, BernsteinPointsAndTheEnd)
{
    const glm::vec3 p[] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 4}};
    const struct {
        float mu;
        glm::vec3 at;
    } cases[] = {{0.0f, {0, 0, 0}}, {0.5f, {1, 1, 1}}, {0.25f, {0.5f, 0.75f, 0.25f}}, {1.0f, {2, 0, 4}}, {3.0f, {2, 0, 4}}};
    for (const auto& c : cases) {
        const glm::vec3 got = Bezier::GetPosition(p, c.mu);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.at[i], 1e-5f) << c.mu;
    }
    // Degree 1 is the straight line.
    EXPECT_NEAR(Bezier::GetPosition(p, 1, 0.5f).y, 1.0f, 1e-6f);
}

struct WindIsIgnoredByFireballsAndDuringFreezeCase {
    bool freeze, fireball;
    float endX;
};
class WindIsIgnoredByFireballsAndDuringFreeze : public BallTest,
    public ::testing::WithParamInterface<WindIsIgnoredByFireballsAndDuringFreezeCase> {};

TEST_P(WindIsIgnoredByFireballsAndDuringFreeze, Case)
{
    const WindIsIgnoredByFireballsAndDuringFreezeCase& c = GetParam();
    Ball* ball = oneBall();
    // Wind 2 over 13 m would move the end by 0.3; the freeze or the fireball brings that to 0.
    game->session().setWind(2.0f);
    game->session().setFreeze(c.freeze);
    game->session().setFireball(c.fireball);
    ball->setThrow({0, 1, 13}, 3, c.fireball);
    EXPECT_NEAR((*ball->bezierLine())[2].x, c.endX, 1e-5f) << c.freeze << c.fireball;
}

const WindIsIgnoredByFireballsAndDuringFreezeCase CASES_WindIsIgnoredByFireballsAndDuringFreeze[] = {
    {false, false, 0.3f}, {true, false, 0.0f}, {false, true, 0.0f}};
INSTANTIATE_TEST_SUITE_P(BallTest, WindIsIgnoredByFireballsAndDuringFreeze,
                         ::testing::ValuesIn(CASES_WindIsIgnoredByFireballsAndDuringFreeze));

TEST_F(BallTest, FireballFliesAtFullPowerHeavierAndWider)
{
    Ball* ball = oneBall();
    const float radius = ball->sphere()->radius();
    game->session().setFireball(true);
    // Asks for power 2 to show that a fireball overrides it with 5.
    ball->setThrow({0, 1, 13}, 2, true);
    EXPECT_EQ(ball->power(), 5);
    EXPECT_TRUE(ball->isFireball);
    EXPECT_FLOAT_EQ(ball->rBody()->mass(), 1000.0f);
    EXPECT_FLOAT_EQ(ball->sphere()->radius(), radius * 1.4f);
    EXPECT_EQ(ball->gameObject().layer(), GameLayers::layer(GameLayers::FIREBALL));
    // The ball is used again after a reset, so the wider radius and the fireball layer must not
    // stay on it.
    ball->reset();
    EXPECT_FLOAT_EQ(ball->sphere()->radius(), radius);
    EXPECT_EQ(ball->gameObject().layer(), GameLayers::layer(GameLayers::BALL));
}

TEST_F(BallTest, AThrowOfNoPowerFliesAsPowerOne)
{
    Ball* ball = oneBall();
    ball->setThrow({0, 1, 13}, 0, false);
    EXPECT_EQ(ball->power(), 1);
    // The power reads 1, but the middle point is 2.6 above the midpoint, the rise of a path made
    // with power 0; power 1 would give 2.34.
    EXPECT_NEAR((*ball->bezierLine())[1].y - 0.5f, 2.6f, 1e-4f);
}

struct WaitingBallRollsBackIntoTheReadyAreaCase {
    int type;
    float x;
    float vx; // after one physics step, untouched screen
};
class WaitingBallRollsBackIntoTheReadyArea : public BallTest,
    public ::testing::WithParamInterface<WaitingBallRollsBackIntoTheReadyAreaCase> {};

TEST_P(WaitingBallRollsBackIntoTheReadyArea, Case)
{
    const WaitingBallRollsBackIntoTheReadyAreaCase& c = GetParam();
    Ball* ball = oneBall(c.type);
    // Placed and stopped by hand, then updated once without a physics run, so the velocity read is
    // what this single update set.
    ball->transform().setPosition({c.x, 0, 0});
    ball->rBody()->setVelocity(glm::vec3(0.0f));
    ball->fixedUpdate();
    EXPECT_NEAR(ball->rBody()->velocity().x, c.vx, 1e-4f) << c.type << " at " << c.x;
}

// The velocity points back to the middle and is 0 inside the area. At the same x of -1.3 an
// RTARGET level rolls the ball back twice as fast as a CAN level.
const WaitingBallRollsBackIntoTheReadyAreaCase CASES_WaitingBallRollsBackIntoTheReadyArea[] = {
    {GameManager::CAN, -1.3f, 0.85f}, {GameManager::RTARGET, -1.3f, 1.7f}, {GameManager::CAN, -0.5f, 0.0f},
    {GameManager::CAN, 0.9f, -0.25f}};
INSTANTIATE_TEST_SUITE_P(BallTest, WaitingBallRollsBackIntoTheReadyArea,
                         ::testing::ValuesIn(CASES_WaitingBallRollsBackIntoTheReadyArea));

struct FullPowerCountsOneHitAndOnePerfectThroughThreeTargetsCase {
    int power;
    int hits, perfect;
};
class FullPowerCountsOneHitAndOnePerfectThroughThreeTargets : public BallTest,
    public ::testing::WithParamInterface<FullPowerCountsOneHitAndOnePerfectThroughThreeTargetsCase> {};

TEST_P(FullPowerCountsOneHitAndOnePerfectThroughThreeTargets, Case)
{
    const FullPowerCountsOneHitAndOnePerfectThroughThreeTargetsCase& c = GetParam();
    Ball* ball = oneBall();
    // Three targets in a row, all before the end of the flight at z 13, so one throw meets each of
    // them.
    for (float z : {4.0f, 7.0f, 10.0f})
        triggerTarget(z);
    ball->setThrow({0, 1.5f, 13}, c.power, false);
    runSeconds(2.0);
    EXPECT_EQ(balls->hitCount, c.hits) << c.power;
    EXPECT_EQ(balls->perfectHitCount, c.perfect) << c.power;
}

// At power 5 the whole throw counts as one hit and one perfect hit, however many targets it
// passes; at power 3 each target counts and none is perfect.
const FullPowerCountsOneHitAndOnePerfectThroughThreeTargetsCase CASES_FullPowerCountsOneHitAndOnePerfectThroughThreeTargets[] = {
    {5, 1, 1}, {3, 3, 0}};
INSTANTIATE_TEST_SUITE_P(BallTest, FullPowerCountsOneHitAndOnePerfectThroughThreeTargets,
                         ::testing::ValuesIn(CASES_FullPowerCountsOneHitAndOnePerfectThroughThreeTargets));

struct GroundSoundOnlyWhenTheFirstContactIsTheGroundCase {
    bool targetFirst;
    int sounds;
};
class GroundSoundOnlyWhenTheFirstContactIsTheGround : public BallTest,
    public ::testing::WithParamInterface<GroundSoundOnlyWhenTheFirstContactIsTheGroundCase> {};

TEST_P(GroundSoundOnlyWhenTheFirstContactIsTheGround, Case)
{
    const GroundSoundOnlyWhenTheFirstContactIsTheGroundCase& c = GetParam();
    Ball* ball = oneBall();
    // The ball gets a clip with samples of its own, so that a ground sound shows up in the silent
    // device's count of started sounds.
    ball->_soundballHitGround = engine::AudioClip::fromPcm("thud", std::vector<std::int16_t>(2000, 100));
    if (c.targetFirst) {
        engine::GameObject* wall = engine::GameObject::create("Wall");
        wall->setTag("Obstacle");
        wall->transform().setPosition({0, 1, 4});
        wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 0.5f});
    }
    // Into the wall, or else into the ground.
    ball->setThrow(c.targetFirst ? glm::vec3(0, 1.5f, 13) : glm::vec3(0, -3, 13), 3, false);
    runSeconds(3.0);
    EXPECT_EQ(engine::Audio::silentDevice()->started(), c.sounds) << c.targetFirst;
    EXPECT_TRUE(ball->isHitGround); // it lands in the end either way
}

const GroundSoundOnlyWhenTheFirstContactIsTheGroundCase CASES_GroundSoundOnlyWhenTheFirstContactIsTheGround[] = {
    {false, 1}, {true, 0}};
INSTANTIATE_TEST_SUITE_P(BallTest, GroundSoundOnlyWhenTheFirstContactIsTheGround,
                         ::testing::ValuesIn(CASES_GroundSoundOnlyWhenTheFirstContactIsTheGround));

TEST_F(BallTest, ThrowEndsAfterFiveSecondsAndTheBallGoesThreeSecondsAfterLeaving)
{
    Ball* ball = oneBall();
    ball->setThrow({0, 1.5f, 13}, 5, false); // into the backdrop, down to the ground: out of the play area
    runSeconds(2.0);
    EXPECT_TRUE(ball->isAlive);
    // 5.5 s in all: past the five seconds of the throw, and past three seconds from the moment the
    // ball left the play area, which hides it.
    runSeconds(3.5);
    EXPECT_FALSE(ball->isAlive);
    EXPECT_FALSE(ball->gameObject().activeSelf());
    EXPECT_TRUE(asked("ContinuePopup")); // the level's only ball is spent and the cans stand
}

TEST_F(BallTest, BallThatNeverLeavesStaysButItsThrowStillEnds)
{
    Ball* ball = oneBall();
    // Without the play area there is nothing to leave, so the timer that hides the ball never
    // starts, while the five-second limit still ends the throw.
    engine::GameObject::find("PlayArea")->setActive(false);
    ball->setThrow({0, 1.5f, 13}, 5, false);
    runSeconds(5.2);
    EXPECT_FALSE(ball->isAlive);
    EXPECT_TRUE(ball->gameObject().activeSelf());
    EXPECT_TRUE(asked("ContinuePopup"));
}

TEST_F(BallTest, LocalThrowFillsAnEmptyThrowRecordOnly)
{
    Ball* ball = oneBall();
    ReplaySystem& record = ReplaySystem::Instance();
    ball->setThrow({0.5f, 1.5f, 13}, 4, false);
    EXPECT_EQ(record._power, 4);
    EXPECT_EQ(record._ballIndex, ball->idx);
    EXPECT_NEAR(record._endPos.z, 13.0f, 1e-5f);
    // A power other than 0 marks the record as taken. The value 2 matches neither throw, so
    // finding it again shows that the second throw wrote nothing.
    record._power = 2;
    ball->setThrow({0, 1, 10}, 5, false);
    EXPECT_EQ(record._power, 2);
}

TEST_F(BallTest, LeavingThePlayAreaOnTheLocalTurnSendsTheShotRecord)
{
    GameManager::Instance().gameMode = GameManager::MULTI;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    balls->setPlayer(0);
    step();
    Ball* ball = waiting(0).front();
    ball->setThrow({0.2f, 1.5f, 13}, 5, false);
    // One target index put in by hand after the throw; it should come out as the single byte
    // behind the header.
    ReplaySystem::Instance()._targetIndex = {4};
    runSeconds(3.0);
    std::vector<std::uint8_t> shot;
    for (const SentMessage& m : Adapter::Instance().history())
        if (m.type == static_cast<int>(MESSAGE::DATA))
            shot = m.bytes;
    // Stops here if no shot was sent, since the bytes read next would not exist. Bytes 0 to 2 are
    // the message kind, the ball's index and its power.
    ASSERT_EQ(shot.size(), ReplaySystem::SHOT_HEADER_SIZE + 1);
    EXPECT_EQ(shot[0], Def::MULTI_DATA);
    EXPECT_EQ(shot[1], ball->idx);
    EXPECT_EQ(shot[2], 5);
    EXPECT_EQ(shot[31], 4);
    EXPECT_EQ(ReplaySystem::Instance()._power, 0);
    EXPECT_TRUE(ReplaySystem::Instance()._targetIndex.empty());
    runSeconds(3.5);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_MULTI); // the leave timer passed the turn
}

} // namespace
