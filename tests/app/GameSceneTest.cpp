/*
 * Plays games in the scene, by scripted swipes or through BotPlayer, and checks how balls, score,
 * turns and popups come out. The level tests write a level file, then call play with the same
 * number. The two-player tests write none: they set the mode, mark the game as running, hand each
 * side its balls and let the clock or one swipe end the turn.
 */
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "tools/BotPlayer.h"

namespace {

class GameSceneTest : public GameSceneFixture {};

TEST_F(GameSceneTest, TheRackSitsBelowTheReadyLineAndEveryTargetDepthCanBeAimedAt)
{
    for (float x : {-0.6f, -0.2f, 0.2f, 0.6f})
        EXPECT_LT(onScreen({x, 0, 0}).y, BallManager::READY_LINE) << x;
    for (float z : {8.0f, 12.0f, 16.0f}) {
        for (float y : {1.0f, 1.6f, 2.5f}) {
            // aim may come back empty, so the assert has to pass before its fields are read.
            auto aim = BotPlayer::aim({0, 0, 0}, {0.5f, y, z});
            ASSERT_TRUE(aim) << y << "," << z;
            EXPECT_LT(aim->miss, 0.05f) << y << "," << z;
            EXPECT_GT(aim->screen.y, BallManager::READY_LINE);
        }
    }
}

TEST_F(GameSceneTest, EveryThrownBallLeavesThePlayAreaSoonerOrLater)
{
    // One ball more than the test throws: the spent supply would end the game, and the continue
    // popup stops the clock the leaving balls count on.
    writeLevel(1, GameManager::CAN, 13, threeCansOnAStand());
    play(1);
    // Four heights times three sides make 12 throws, against the 13 balls of the level.
    for (float y : {0.35f, 0.55f, 0.75f, 0.97f}) {
        for (float x : {0.05f, 0.5f, 0.95f}) {
            runSeconds(1.5);
            Ball* ball = waiting().front();
            engine::ScriptedInput::get().touchSwipe(onScreen(ball->transform().position()), {x, y}, 2);
            step(4);
            ASSERT_TRUE(ball->isShoot()) << x << "," << y;
            // Stops once the ball is inactive, or after ten seconds at 60 steps a second; the
            // check below tells the two apart.
            runUntil([&] { return !ball->gameObject().activeSelf(); }, 60 * 10);
            EXPECT_FALSE(ball->gameObject().activeSelf()) << "still in play after a release at " << x << "," << y;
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
    // The single ball leaves at least one can, so the supply ends first: ContinuePopup comes
    // instead of GameoverPopup, with the game already marked as lost.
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
    // The 6 is the mission score given to writeLevel; a hit may carry the score past it, so this
    // is a lower bound.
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
    // 9.9 and 0.3 seconds straddle the turn limit of ten: no popup yet at 9.9, the notice by 10.2.
    runSeconds(9.9);
    EXPECT_TRUE(popups.empty());
    runSeconds(0.3);
    EXPECT_EQ(popups, std::vector<std::string>{"TimeoverPopup"});
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_2);
    // Running out of time costs that player one ball, 3 to 2, while the other side keeps its 3.
    EXPECT_EQ(balls->getLeftBall(0), 2);
    EXPECT_EQ(balls->getLeftBall(1), 3);
    EXPECT_FALSE(balls->_playerBall[0]->activeSelf());
    EXPECT_TRUE(balls->_playerBall[1]->activeSelf());
    // The time-up notice and the turn notice after it stop play for a second each.
    runSeconds(2.0);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Another 10.2 seconds let player 2 run out as well, which costs a ball and hands the turn
    // back.
    runSeconds(10.2);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1);
    EXPECT_EQ(balls->getLeftBall(1), 2);
}

TEST_F(GameSceneTest, TwoPlayerThrowPassesTheTurnOnceTheBallHasGone)
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    balls->setPlayer(0);
    runSeconds(1.0);
    Ball* ball = waiting(0)[1];
    engine::ScriptedInput::get().touchSwipe(onScreen(ball->transform().position()), {0.5f, 0.7f}, 2);
    // The ball's leaving has to pass the turn here; a timeout would put TimeoverPopup in the list
    // checked below.
    runUntil([&] { return game->session().currentPlayer() != Def::PLAYER_1; }, 60 * 9);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_2);
    EXPECT_EQ(popups, std::vector<std::string>{"TurnPopup"});
    EXPECT_FALSE(ball->gameObject().activeSelf());
    EXPECT_FALSE(game->session().isShoot());
    EXPECT_LT(game->playTime(), 0.1f); // the new turn's clock
    EXPECT_EQ(balls->getLeftBall(1), 3);
}

TEST_F(GameSceneTest, SameLevelSameSeedPlaysOutTheSame)
{
    // Both devices of an online match simulate the same throws; they must agree.
    std::uint64_t hashes[2];
    BotPlayer::Result results[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The second run needs a fresh scene, or it would start from what the first one left
        // behind.
        if (run > 0)
            reopenScene();
        writeLevel(1, GameManager::CAN, 6, threeCansOnAStand(), 0, 0.5f);
        play(1);
        BotPlayer bot;
        results[run] = bot.play(_runner);
        runSeconds(1.0);
        hashes[run] = engine::Physics::stateHash();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // The hash compares the physics state; this compares the bot's own account of each game.
    EXPECT_EQ(results[0].json(), results[1].json());
}

} // namespace
