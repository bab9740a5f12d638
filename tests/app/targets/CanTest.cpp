/*
 * Checks a can's life in a running level: what a can of the warning kind does to the score and the
 * game state once it leaves play, what counts as a target, how a can on a path moves, and what a
 * reset restores. The tests write a small level, start it, then place extra cans with can() and,
 * where one has to go down, move it out of bounds with knockOut(). Results are read after
 * stepping, from the session, the game manager and the popups the fixture collects.
 */
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Can.h"

namespace {

class CanTest : public GameSceneFixture {
protected:
    Can* can(int type, glm::vec3 pos, glm::vec3 ext)
    {
        // Equal pos and ext give a can that stays put; two different points give one that travels
        // between them.
        Can* c = loader->_obstacleManager->createObstacle(static_cast<Obstacle::ObstacleType>(type), pos, {}, {1, 1, 1}, ext, 2, 1, 1)
                     ->getComponent<Can>();
        c->setExtraData();
        return c;
    }
    // Knocks a can clean out of the play area.
    void knockOut(Can* c)
    {
        // The position is set directly, with no throw involved; the two steps give the game time
        // to react to the can being out of bounds.
        c->transform().setPosition({c->transform().position().x, -5, 12});
        step(2);
    }
};

struct WarningCanEndsTheGameAndNeverScoresCase {
    GameManager::GameMode mode;
    int type;
    int score;
    bool over;
    const char* popup;
};
class WarningCanEndsTheGameAndNeverScores : public CanTest,
    public ::testing::WithParamInterface<WarningCanEndsTheGameAndNeverScoresCase> {};

TEST_P(WarningCanEndsTheGameAndNeverScores, Case)
{
    const WarningCanEndsTheGameAndNeverScoresCase& c = GetParam();
    // The level's own can at x = -0.65 stays up, so losing the one placed at 0.65 does not use up
    // the targets, and the ordinary can's rows can expect no popup.
    writeLevel(1, GameManager::CAN, 3, {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN, {-0.65f, 1.05f, 12}}});
    play(1, c.mode);
    Can* out = can(c.type, {0.65f, 1.05f, 12}, {0.65f, 1.05f, 12});
    step(2);
    knockOut(out);
    EXPECT_FALSE(out->gameObject().activeSelf()) << c.mode << "/" << c.type;
    EXPECT_EQ(game->session().score(), c.score) << c.mode << "/" << c.type;
    EXPECT_EQ(game->isGameOver, c.over) << c.mode << "/" << c.type;
    if (c.popup)
        EXPECT_EQ(popups, std::vector<std::string>{c.popup});
    else
        EXPECT_TRUE(popups.empty());
}

const WarningCanEndsTheGameAndNeverScoresCase CASES_WarningCanEndsTheGameAndNeverScores[] = {
    {GameManager::STAGE, Obstacle::CAN_WARNING, 0, true, "ContinuePopup"},
    {GameManager::CHALLENGE, Obstacle::CAN_WARNING, 0, true, "ContinuePopup"},
    {GameManager::CHALLENGE, Obstacle::CAN, 1, false, nullptr},
    {GameManager::STAGE, Obstacle::CAN, 0, false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(CanTest, WarningCanEndsTheGameAndNeverScores,
                         ::testing::ValuesIn(CASES_WarningCanEndsTheGameAndNeverScores));

TEST_F(CanTest, LevelOfOnlyWarningCansHasNoTargetLeft)
{
    writeLevel(1, GameManager::CAN, 3, {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN_WARNING, {0, 1.05f, 12}}});
    play(1);
    EXPECT_EQ(game->getTargetCount(), 0);
    EXPECT_TRUE(game->checkClear());
}

TEST_F(CanTest, MovingCanStopsFollowingItsPathOnceAContactEnds)
{
    writeLevel(1, GameManager::CAN, 3);
    play(1);
    // On a path in the air: it falls between frames and is put back on the path each frame.
    Can* moving = can(Obstacle::CAN, {-1, 3, 12}, {1, 3, 12});
    Can* still = can(Obstacle::CAN, {0, 1.05f, 16}, {0, 1.05f, 16});
    runSeconds(1.0);
    // Starting at x = -1, one second has to carry it past -0.2 while its height stays at 3.
    EXPECT_GT(moving->transform().position().x, -0.2f);
    EXPECT_NEAR(moving->transform().position().y, 3.0f, 0.05f);
    EXPECT_FALSE(moving->_isHit);
    engine::Collision ended;
    moving->onCollisionExit(ended);
    runSeconds(0.5);
    EXPECT_LT(moving->transform().position().y, 2.5f); // left to physics: it falls
    EXPECT_NEAR(still->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(CanTest, ResetPutsTheCanBackInPlay)
{
    writeLevel(1, GameManager::CAN, 3, {{Obstacle::PANEL_H, {0, 1.0f, 12}}});
    play(1);
    Can* c = can(Obstacle::CAN, {0, 1.05f, 12}, {0, 1.05f, 12});
    knockOut(c);
    c->reset();
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_FALSE(c->_isHit);
    EXPECT_NEAR(c->transform().position().y, 1.05f, 1e-4f);
}

} // namespace
