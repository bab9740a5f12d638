#include "support/GameSceneFixture.h"
#include "tools/BotPlayer.h"

namespace {

class GameSceneTest : public GameSceneFixture {};

TEST_F(GameSceneTest, TheRackSitsBelowTheReadyLineAndEveryTargetDepthCanBeAimedAt)
{
    for (float x : {-0.6f, -0.2f, 0.2f, 0.6f})
        EXPECT_LT(onScreen({x, 0, 0}).y, BallManager::READY_LINE) << x;
    for (float z : {8.0f, 12.0f, 16.0f}) {
        for (float y : {1.0f, 1.6f, 2.5f}) {
            auto aim = BotPlayer::aim({0, 0, 0}, {0.5f, y, z});
            ASSERT_TRUE(aim) << y << "," << z;
            EXPECT_LT(aim->miss, 0.05f) << y << "," << z;
            EXPECT_GT(aim->screen.y, BallManager::READY_LINE);
        }
    }
}

TEST_F(GameSceneTest, BotClearsThreeCansOnAStandWithinTheBallLimit)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand(), 0, 0.5f);
    play(1);
    ASSERT_EQ(waiting().size(), 4u);
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_TRUE(r.cleared);
    EXPECT_LE(r.balls, 6);
    EXPECT_GE(r.hits, 1);
    EXPECT_EQ(r.popup, "GameoverPopup");
    EXPECT_EQ(game->isWin, Def::WIN);
    EXPECT_EQ(game->getCanCount(), 0);
}

TEST_F(GameSceneTest, RunningOutOfBallsAsksForAContinue)
{
    // Two cans far apart: one ball can take one of them at most.
    writeLevel(2, GameManager::CAN, 1,
               {{Obstacle::PILLAR, {-2.5f, -0.15f, 9}}, {Obstacle::CAN, {-2.5f, 1.85f, 9}}, {Obstacle::PILLAR, {2.5f, -0.15f, 15}},
                {Obstacle::CAN, {2.5f, 1.85f, 15}}});
    play(2);
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_FALSE(r.cleared);
    EXPECT_EQ(r.balls, 1);
    EXPECT_EQ(r.popup, "ContinuePopup");
    EXPECT_EQ(game->isWin, Def::LOSE);
}

TEST_F(GameSceneTest, BotReachesTheMissionScoreOfAPlateLevel)
{
    writeLevel(3, GameManager::PLATE, 10, {{Obstacle::PLATE, {0, 1.2f, 11}}, {Obstacle::PLATE, {0, 2.0f, 14}}}, 6);
    play(3);
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_TRUE(r.cleared);
    EXPECT_GE(r.score, 6);
    EXPECT_LE(r.balls, 10);
    EXPECT_EQ(r.popup, "GameoverPopup");
}

TEST_F(GameSceneTest, TwoPlayerTimeoutPassesTheTurnWithTheTimeOverNotice)
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    balls->setPlayer(0);
    runSeconds(9.9);
    EXPECT_TRUE(popups.empty());
    runSeconds(0.3);
    EXPECT_EQ(popups, std::vector<std::string>{"TimeoverPopup"});
    EXPECT_EQ(game->currentPlayer, Def::PLAYER_2);
    EXPECT_EQ(balls->getLeftBall(0), 2);
    EXPECT_EQ(balls->getLeftBall(1), 3);
    EXPECT_FALSE(balls->_playerBall[0]->activeSelf());
    EXPECT_TRUE(balls->_playerBall[1]->activeSelf());
    runSeconds(10.2);
    EXPECT_EQ(game->currentPlayer, Def::PLAYER_1);
    EXPECT_EQ(balls->getLeftBall(1), 2);
}

} // namespace
