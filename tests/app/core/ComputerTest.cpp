/*
 * Tests the computer opponent in two ways: its choice rule as a plain function of level and balls
 * left, and whole turns on a live board. In a turn, match() puts a side on turn, time is run until
 * the opponent throws through the shared replay record, and the session shows who scored.
 */
#include "support/app/BoardFixture.h"

namespace {

class ComputerTest : public BoardFixture {
protected:
    Computer* computer() { return game->computer(); }
};

TEST(ComputerChoice, TakesTheHighestPlateMoreOftenTheStrongerItIs)
{
    // Columns: 3, 2 and 1 balls left (and any other count).
    const struct {
        int level;
        bool high3, high2, high1, highOther;
    } cases[] = {
        {0, false, false, false, false}, {1, false, false, true, true}, {2, false, true, true, true},
        {3, true, true, true, true},     {4, true, true, true, true},   {5, false, false, false, false},
        {-1, false, false, false, false},
    };
    // Levels 5 and -1 lie outside the playing range and answer false for any count tried. Level 1
    // aims high with one ball left but not with three.
    for (const auto& c : cases) {
        EXPECT_EQ(Computer::takesHighest(c.level, 3), c.high3) << c.level;
        EXPECT_EQ(Computer::takesHighest(c.level, 2), c.high2) << c.level;
        EXPECT_EQ(Computer::takesHighest(c.level, 1), c.high1) << c.level;
        EXPECT_EQ(Computer::takesHighest(c.level, 0), c.highOther) << c.level;
        EXPECT_EQ(Computer::takesHighest(c.level, 4), c.highOther) << c.level;
    }
}

TEST_F(ComputerTest, PausesThenKnocksDownTheHighestPlateThroughTheRecord)
{
    match(Def::PLAYER_MULTI, 3);
    MultiPanel* b = board();
    const int target = b->getHighNumberIndex();
    // The score expected below is this plate's number, so a different board would make that check
    // meaningless.
    ASSERT_EQ(b->plate(target)->num(), 5);

    // Nothing before the pause of at least half a second of turn time.
    runSeconds(0.45);
    EXPECT_FALSE(balls->isShootingBall());
    EXPECT_GE(computer()->_throwTime, Computer::MIN_PAUSE);
    EXPECT_LE(computer()->_throwTime, Computer::MAX_PAUSE);

    ASSERT_TRUE(runUntil([&] { return balls->isShootingBall(); }, 60 * 3));
    EXPECT_GE(game->playTime(), Computer::MIN_PAUSE);
    // -1 means no pause is running; the pause drawn for this turn is dropped once the ball is
    // thrown.
    EXPECT_EQ(computer()->_throwTime, -1.0f);
    EXPECT_EQ(waiting(1).size(), 2u);
    EXPECT_EQ(ReplaySystem::Instance()._power, 0); // the throw part is spent by the replay

    ASSERT_TRUE(runUntil([&] { return b->plate(target)->fallen(); }, 60 * 2));
    EXPECT_EQ(game->session().enemyScore(), 5);
    EXPECT_EQ(game->session().score(), 0);
    EXPECT_TRUE(ReplaySystem::Instance()._targetIndex.empty());
    // Its turn ends as any throw's does.
    ASSERT_TRUE(runUntil([&] { return game->session().currentPlayer() == Def::PLAYER_1; }, 60 * 8));
}

TEST_F(ComputerTest, OnlyPlaysWhenItIsTheOpponentAndHasABall)
{
    match(Def::PLAYER_MULTI, 0);
    GameManager::Instance().isComputer = false; // a person is on the other side
    runSeconds(4.0);
    EXPECT_FALSE(balls->isShootingBall());
    EXPECT_EQ(waiting(1).size(), 3u);

    // With the computer back in charge, the empty rack is the only thing changed to hold it back.
    GameManager::Instance().isComputer = true;
    for (Ball* b : waiting(1))
        b->gameObject().setActive(false);
    runSeconds(4.0);
    EXPECT_EQ(game->session().enemyScore(), 0);
}

} // namespace
