/*
 * Exercises parachutists and drums by real throws in timed levels, with the simulation stepped
 * between placing a target and reading the score. playTimed() must come first, because it starts
 * the level and puts the balls on the rack that throwAt() draws from; place() then adds targets
 * through the obstacle manager. The drum tests set isReady by hand, as readiness decides whether a
 * hit counts, and make drums kinematic where they must hold their position. The last test throws
 * nothing and measures projected sizes through the main camera.
 */
#include <functional>

#include "core/UIScreens.h"
#include "engine/platform/Application.h"
#include "engine/physics/Rigidbody.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Drum.h"
#include "targets/Parasuit.h"

namespace {

// Parachutists and drums in their own timed levels, with real physics and real throws. The
// spawners are held back by a long interval, so the test places every target itself.
class FallingTargetsTest : public GameSceneFixture {
protected:
    // Writes map 900 with a limit of 60 and the given mission, then plays it. The file has to be
    // on disk before play() reads it, and the closing check matters because throwAt() takes the
    // front of the waiting list, which must not be empty.
    void playTimed(int type, int mission)
    {
        LevelFile f;
        f._type = type;
        f._limit = 60;
        f._missionValue = mission;
        f._parasuitDurationA = f._parasuitDurationB = f._parasuitDurationC = 1000.0f;
        f._drumDurationA = f._drumDurationB = f._drumDurationC = 1000.0f;
        engine::Files::writeAtomic((dataDir() / "content" / "Map" / "900.bytes").string(), f.write());
        play(900);
        ASSERT_FALSE(waiting().empty());
    }

    // The meaning of extra depends on the type: for a parachutist it is the sinking speed, so 0
    // leaves it hanging for a throw and 1 takes it down a unit a second; for a drum it is the
    // factor that speeds up its roll while falling.
    engine::GameObject* place(ObstacleType type, glm::vec3 at, float extra, float scale = 1.0f)
    {
        return ObstacleManager::Instance()->createObstacle(type, at, glm::vec3(0.0f), glm::vec3(scale), glm::vec3(0.0f),
                                                           extra, 0.0f, 0.0f);
    }

    // A waiting ball thrown at full power, or as a fireball, straight at a point.
    Ball* throwAt(const glm::vec3& target, bool fireball = false)
    {
        Ball* ball = waiting().front();
        ball->setThrow(target, 5, fireball);
        return ball;
    }
};

TEST_F(FallingTargetsTest, OnlyABallOnTheBombBringsAParachutistDown)
{
    const struct {
        const char* what;
        glm::vec3 aim;   // from the parachutist's pivot
        bool fireball;
        int score;
    } cases[] = {
        {"a ball on the bomb", {0.0f, -Parasuit::BOMB_DROP, 0.0f}, false, 1},
        {"a fireball on the bomb", {0.0f, -Parasuit::BOMB_DROP, 0.0f}, true, 1},
        {"a ball over its canopy", {0.0f, 2.0f, 0.0f}, false, 0},
        {"a ball beside it", {1.5f, -Parasuit::BOMB_DROP, 0.0f}, false, 0},
    };
    // Starting the level again for each row brings the score back to zero, so the expected values
    // don't add up across cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playTimed(GameManager::PARASUIT, 10);
        const glm::vec3 at{0.0f, 3.5f, 12.0f};
        engine::GameObject* p = place(ObstacleTypes::PARASUIT, at, 0.0f);
        step(2);
        throwAt(at + c.aim, c.fireball);
        runSeconds(1.0);
        EXPECT_EQ(game->session().score(), c.score);
        EXPECT_EQ(p->activeSelf(), c.score == 0);
    }
}

TEST_F(FallingTargetsTest, ParachutistSinksHangsInAFreezeAndLeavesWithItsBombForNothing)
{
    playTimed(GameManager::PARASUIT, 1);
    engine::GameObject* p = place(ObstacleTypes::PARASUIT, {0.0f, 4.0f, 12.0f}, 1.0f);
    runSeconds(1.0);
    // This height is the reference for the freeze check below, so it is read just before the
    // freeze starts. From 4.0 at one unit a second it should be near 3.0.
    const float y = p->transform().position().y;
    EXPECT_NEAR(y, 3.0f, 0.2f) << "a unit a second";
    game->session().setFreeze(true);
    runSeconds(1.0);
    EXPECT_NEAR(p->transform().position().y, y, 0.05f) << "a frame's move at most";
    game->session().setFreeze(false);
    ASSERT_TRUE(runUntil([&] { return !p->activeSelf(); }, 600)) << "the bomb sinks out of the play area";
    EXPECT_EQ(game->session().score(), 0);
}

TEST_F(FallingTargetsTest, ParachuteLevelIsClearedByItsMission)
{
    playTimed(GameManager::PARASUIT, 1);
    // Collects the results in a list, not a flag, so that the size check also catches a level that
    // ends twice. The callback holds the list by reference, so the steps that can end the game
    // must run while it is in scope.
    std::vector<GameResult> ends;
    game->gameEnded.subscribe([&](const GameResult& r) { ends.push_back(r); });
    const glm::vec3 at{0.0f, 3.5f, 12.0f};
    place(ObstacleTypes::PARASUIT, at, 0.0f);
    step(2);
    throwAt(at - glm::vec3(0.0f, Parasuit::BOMB_DROP, 0.0f));
    // The wait covers the whole flight plus half a second for the hit to be scored and the game to
    // end.
    runSeconds(Ball::THROW_SECONDS + 0.5f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].won);
    EXPECT_STREQ(ends[0].popup, UIScreens::POPUP_GAMEOVER);
}

TEST_F(FallingTargetsTest, DrumScoresOnlyOnceReadyAndFromABallStraightOffTheRack)
{
    const struct {
        const char* what;
        bool ready, ballTouchedGround;
        int score;
    } cases[] = {
        {"a ready drum", true, false, 1},
        {"one still in the spawn area", false, false, 0},
        {"a ball that bounced off the floor", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playTimed(GameManager::DRUM, 1);
        // Subtracting 0.15 from the radius puts the underside of a full-size drum at y = -0.15, so
        // it starts at ground level instead of dropping.
        const glm::vec3 at{0.0f, Drum::RADIUS - 0.15f, 14.0f};
        engine::GameObject* d = place(ObstacleTypes::DRUM_S, at, 0.0f);
        d->getComponent<Drum>()->isReady = c.ready;
        step(2);
        Ball* ball = throwAt(d->transform().position() + glm::vec3(0.0f, 0.5f, -0.5f));
        // Set by hand after the throw, this stands in for a real bounce: the ball still flies
        // straight at the drum, and the flag is the one thing that differs from the scoring case.
        ball->isHitGround = c.ballTouchedGround;
        runSeconds(1.0);
        EXPECT_EQ(game->session().score(), c.score);
        EXPECT_EQ(d->activeSelf(), c.score == 0);
        EXPECT_TRUE(ball->isHit || !ball->isShoot()) << "the drum takes the ball either way";
        EXPECT_EQ(waiting().size(), 4u) << "and the rack is refilled";
        if (c.score) {
            EXPECT_TRUE(asked(UIScreens::POPUP_GAMEOVER)) << "a drum's point checks the mission at once";
        }
    }
}

TEST_F(FallingTargetsTest, BurstTakesTheReadyDrumsWithinReach)
{
    // Offsets are along x from the bursting drum. The second row lies 0.3 inside BURST_RADIUS plus
    // the drum's own RADIUS, so it is taken only if reach is measured to the neighbour's edge and
    // not to its centre.
    const struct {
        const char* what;
        float dx;
        bool ready;
        bool taken;
    } neighbours[] = {
        {"a ready drum beside it", 3.0f, true, true},
        {"one just within reach", -Drum::BURST_RADIUS - Drum::RADIUS + 0.3f, true, true},
        {"one not ready yet", 0.0f, false, false},
        {"one out of reach", 9.0f, true, false},
    };
    playTimed(GameManager::DRUM, 10);
    const glm::vec3 at{0.0f, Drum::RADIUS - 0.15f, 16.0f};
    engine::GameObject* burst = place(ObstacleTypes::DRUM_D, at, 0.0f);
    burst->getComponent<Drum>()->isReady = true;
    std::vector<engine::GameObject*> placed;
    for (const auto& n : neighbours) {
        // The neighbour with dx = 0 would sit inside the bursting drum, so it is raised by 3.5
        // instead. The exact comparison works because the value is a literal zero.
        const glm::vec3 p = at + glm::vec3(n.dx, n.dx == 0.0f ? 3.5f : 0.0f, 0.0f);
        placed.push_back(place(ObstacleTypes::DRUM_S, p, 0.0f));
        placed.back()->getComponent<Drum>()->isReady = n.ready;
        placed.back()->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    }
    // Kinematic bodies ignore gravity and pushes, so the distances in the table still hold after
    // the two steps.
    burst->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    step(2);
    burst->getComponent<Drum>()->setExplosion();
    EXPECT_FALSE(burst->activeSelf());
    int taken = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(!placed[i]->activeSelf(), neighbours[i].taken) << neighbours[i].what;
        taken += neighbours[i].taken ? 1 : 0;
    }
    // One point for the bursting drum plus one for each neighbour taken: with two taken, the score
    // is 3.
    EXPECT_EQ(game->session().score(), 1 + taken);
}

// A ball through the head bursts the drum and takes its ready neighbour along; one on the shell
// scores the drum alone.
TEST_F(FallingTargetsTest, BallThroughTheHeadBurstsTheDrum)
{
    const struct {
        const char* what;
        float aimX; // from the drum's centre
        int score;
    } cases[] = {
        {"through the head", Drum::LENGTH * 0.5f + 0.05f, 2},
        {"on the shell", 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playTimed(GameManager::DRUM, 10);
        const glm::vec3 at{-3.0f, Drum::RADIUS - 0.15f, 13.0f};
        engine::GameObject* hit = place(ObstacleTypes::DRUM_S, at, 0.0f);
        engine::GameObject* behind = place(ObstacleTypes::DRUM_S, at + glm::vec3(0.0f, 0.0f, 3.5f), 0.0f);
        for (engine::GameObject* d : {hit, behind}) {
            d->getComponent<Drum>()->isReady = true;
            d->getComponent<engine::Rigidbody>()->setIsKinematic(true);
        }
        step(2);
        throwAt(at + glm::vec3(c.aimX, 0.0f, 0.0f));
        runSeconds(1.0);
        EXPECT_EQ(game->session().score(), c.score);
        EXPECT_FALSE(hit->activeSelf());
        EXPECT_EQ(behind->activeSelf(), c.score == 1);
    }
}

TEST_F(FallingTargetsTest, DrumRollsAtThePlayerFasterWhileFallingAndWaitsOutAFreeze)
{
    playTimed(GameManager::DRUM, 10);
    // Both drums start at the same height and depth in lanes six units apart, so the gap in z
    // after a second comes from the fall factor alone, 1.5 against 0.
    engine::GameObject* fast = place(ObstacleTypes::DRUM_S, {-3.0f, 8.0f, 30.0f}, 1.5f);
    engine::GameObject* slow = place(ObstacleTypes::DRUM_S, {3.0f, 8.0f, 30.0f}, 0.0f);
    runSeconds(1.0);
    const float zFast = fast->transform().position().z, zSlow = slow->transform().position().z;
    EXPECT_LT(zSlow, 30.0f - 2.0f) << "dropped with a push towards the player";
    EXPECT_LT(zFast, zSlow - 0.5f) << "the fall factor speeds it up";
    EXPECT_NEAR(fast->transform().position().x, -3.0f, 1e-3f) << "it keeps to its lane";
    game->session().setFreeze(true);
    // Two steps pass before the reference position is taken, so movement still under way when the
    // freeze is set does not count against the 0.01 tolerance.
    step(2);
    const glm::vec3 frozen = fast->transform().position();
    runSeconds(1.0);
    EXPECT_LT(glm::distance(fast->transform().position(), frozen), 0.01f);
    game->session().setFreeze(false);
    runSeconds(0.5);
    EXPECT_LT(fast->transform().position().z, frozen.z - 1.0f) << "and rolls on when it ends";
}

// On a 540 x 960 screen the smallest of each kind still reads where it is furthest away: a
// half-size drum in a corner of the spawn area, and the bomb of a small parachutist dropped last
// in a batch of three.
TEST_F(FallingTargetsTest, SmallestTargetsReadAtTheirFarthestPlacement)
{
    // The screen size is global to the process, so it is saved here and put back at the end. The
    // checks between are EXPECT_ ones, which carry on after a failure and so still reach the
    // restoring call.
    const int oldW = engine::Screen::width(), oldH = engine::Screen::height();
    engine::Screen::setSize(540, 960);
    engine::Camera* camera = engine::Camera::main();
    // Viewport coordinates run from 0 to 1, so each axis is scaled by its own pixel count before
    // the length is taken: a difference of 0.1 is 54 pixels across but 96 pixels high.
    auto pixels = [&](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 pa = camera->worldToViewportPoint(a), pb = camera->worldToViewportPoint(b);
        return glm::length(glm::vec2((pa.x - pb.x) * 540.0f, (pa.y - pb.y) * 960.0f));
    };
    constexpr float READABLE = 28.0f;

    const glm::vec3 drum{2.0f * LevelLoader::DRUM_PITCH, LevelLoader::SPAWN_AREA_CENTER[1], LevelLoader::SPAWN_AREA_CENTER[2]};
    // Scale of the smallest drum. Going LENGTH * 0.5 * 0.5 to either side of the centre spans half
    // of LENGTH, the full width of a drum at that scale.
    const float half = 0.5f;
    EXPECT_GE(pixels(drum - glm::vec3(Drum::LENGTH * half * 0.5f, 0, 0), drum + glm::vec3(Drum::LENGTH * half * 0.5f, 0, 0)),
              READABLE)
        << "across";
    EXPECT_GE(pixels(drum - glm::vec3(0, Drum::RADIUS * half, 0), drum + glm::vec3(0, Drum::RADIUS * half, 0)), READABLE)
        << "high";

    glm::vec3 bomb = camera->viewportToWorldPoint({0.15f, 0.5f, 19.0f});
    // The third of a batch is two gaps of 2.3 behind the first, so 4.6 is added to the depth of a
    // point already 19 from the camera.
    bomb.z += 2.3f * 2.0f;
    const float small = 0.9f;
    EXPECT_GE(pixels(bomb - glm::vec3(Parasuit::BOMB_RADIUS * small, 0, 0), bomb + glm::vec3(Parasuit::BOMB_RADIUS * small, 0, 0)),
              READABLE);
    engine::Screen::setSize(oldW, oldH);
}

} // namespace
