/*
 * Tests a row of boards that tip over when pushed: how far a push tilts one, when it counts as
 * down and scores, how the row stands up again, and how the level is won. level() writes a map
 * with one row, starts it and remembers the row, which board() then reads, so it must run first in
 * each case. Most tests call push() or the contact handler directly and then wait out a swing
 * before looking at the score; the last two use balls in real flight.
 */
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/HTarget.h"
#include "targets/HTargetManager.h"
#include "tools/BotPlayer.h"

namespace {

class HTargetTest : public GameSceneFixture {
protected:
    // An HTARGET level of one row twelve metres out, `mission` points and `big` big boards.
    HTargetManager* level(int mission, int big = 4)
    {
        LevelFile f;
        f._type = GameManager::HTARGET;
        f._limit = 40;
        f._missionValue = mission;
        f._htargetBig = big;
        const std::string map = (dataDir() / "content" / "Map" / "1").string();
        engine::Files::writeAtomic(map + ".bytes", f.write());
        ObjectRecord r;
        r.type = Obstacle::HTARGET;
        r.position = r.extPos = {0.0f, 2.25f, 12.0f};
        engine::Files::writeAtomic(map + "_ob.bytes", ObjectList::write({r}));
        play(1);
        auto rows = engine::findObjectsOfType<HTargetManager>();
        // A level without a row gives null, which is why the tests assert on the result before
        // touching a board.
        row = rows.empty() ? nullptr : rows.front();
        runSeconds(0.4); // the boards swing up when the level starts
        return row;
    }
    HTarget* board(int i) { return row->_targets.at(static_cast<std::size_t>(i)).get(); }
    // World height of a point `share` of the way up a standing board.
    float up(HTarget* b, float share) { return b->transform().position().y + share * b->height(); }

    HTargetManager* row = nullptr;
};

TEST_F(HTargetTest, APushTipsTheBoardOnlyPastTheLimitAndOnlyThatScores)
{
    // The target angle is an amount for the power plus a bonus for height. Power 3 gives 30 and a
    // hit at 0.7 adds 20, making 50, which still falls back; power 4 at 0.9 reaches 70 + 20 = 90,
    // past the limit, so the target becomes DOWN_ANGLE.
    const struct {
        int power;
        float share; // how far up the board the ball meets it
        float target;
        int score;
    } cases[] = {
        {4, 0.9f, HTarget::DOWN_ANGLE, 1}, // 70 + 20 tips it
        {5, 0.1f, HTarget::DOWN_ANGLE, 1}, // 80 alone tips it
        {3, 0.1f, 30.0f, 0},               // swings back
        {3, 0.7f, 50.0f, 0},               // 30 + 20, still short of the limit
        {2, 0.4f, 20.0f, 0},               // 15 + 5
        {1, 0.9f, 30.0f, 0},
        {0, 0.1f, 10.0f, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(level(5));
        HTarget* b = board(1);
        b->push(c.power, up(b, c.share));
        EXPECT_FLOAT_EQ(b->_targetAngle, c.target) << c.power << " at " << c.share;
        // One move time, with a small margin, brings the board to its target, where the score is
        // decided. The second wait lets a board that did not tip swing back to zero.
        runSeconds(HTarget::MOVE_TIME + 0.05);
        EXPECT_EQ(game->session().score(), c.score) << c.power << " at " << c.share;
        EXPECT_EQ(b->isHit(), c.score == 1);
        runSeconds(HTarget::MOVE_TIME + 0.05);
        EXPECT_NEAR(b->tilt(), c.score ? HTarget::DOWN_ANGLE : 0.0f, 0.01f) << c.power << " at " << c.share;
        EXPECT_EQ(game->session().score(), c.score) << "a board lying down scores once";
        TearDown();
    }
}

TEST_F(HTargetTest, ASecondHitPushesFurtherWhilePushedAndLessWhileFallingBack)
{
    // At 0.1 s the board is still being pushed and the second push gains 10; at 0.4 s it is
    // falling back and loses 10. With a tilt of 12, for example, the new target would be 52 or 32.
    const struct {
        double after; // seconds after the first push of 30
        float change;
    } cases[] = {{0.1, 10.0f}, {0.4, -10.0f}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(level(5));
        HTarget* b = board(0);
        b->push(3, up(b, 0.1f));
        runSeconds(c.after);
        // Read before the second push, because the new target is built on the tilt at that moment.
        const float tilt = b->tilt();
        b->push(3, up(b, 0.1f));
        EXPECT_NEAR(b->_targetAngle, tilt + 30.0f + c.change, 0.01f) << c.after;
        TearDown();
    }
}

TEST_F(HTargetTest, ABallPushesOnceAndAsAWeakOneAfterTouchingTheGround)
{
    // A fresh ball at power 5 tips the board, one that has touched the ground adds just 10
    // degrees, and one already spent does nothing.
    const struct {
        bool hitGround;
        bool spent;
        float target;
    } cases[] = {{false, false, HTarget::DOWN_ANGLE}, {true, false, 10.0f}, {false, true, 0.0f}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(level(5));
        HTarget* b = board(2);
        Ball* ball = waiting().front();
        ball->setThrow(b->transform().position() + glm::vec3(0, 0.1f, 0), 5, false);
        ball->transform().setPosition(b->transform().position() + glm::vec3(0, 0.05f, -0.2f));
        // The flags are set after setThrow() and the contact is passed in by hand, so no real
        // flight can alter them first.
        ball->isHitGround = c.hitGround;
        ball->isHit = c.spent;
        engine::Collision contact;
        contact.collider = ball->getComponent<engine::Collider>();
        b->onCollisionEnter(contact);
        EXPECT_FLOAT_EQ(b->_targetAngle, c.target) << c.hitGround << c.spent;
        EXPECT_TRUE(ball->isHit);
        TearDown();
    }
}

TEST_F(HTargetTest, TheLastBoardDownBringsTheWholeRowBackUp)
{
    ASSERT_TRUE(level(10));
    for (int i = 0; i < HTargetManager::BOARD_COUNT; ++i) {
        board(i)->push(5, up(board(i), 0.5f));
        // The last board is left out, since its going down is what raises the row and clears the
        // hit state.
        if (i < HTargetManager::BOARD_COUNT - 1) {
            runSeconds(HTarget::MOVE_TIME + 0.05);
            EXPECT_TRUE(board(i)->isHit()) << i;
        }
    }
    runSeconds(HTarget::MOVE_TIME + 0.05);
    EXPECT_EQ(game->session().score(), HTargetManager::BOARD_COUNT);
    runSeconds(HTarget::MOVE_TIME + 0.05);
    for (int i = 0; i < HTargetManager::BOARD_COUNT; ++i) {
        EXPECT_FALSE(board(i)->isHit()) << i;
        EXPECT_NEAR(board(i)->tilt(), 0.0f, 0.01f) << i;
    }
    EXPECT_EQ(game->session().score(), HTargetManager::BOARD_COUNT);
}

TEST_F(HTargetTest, AllButTheLevelsCountOfBigBoardsAreMadeSmall)
{
    // The number of small boards is four minus the level's count, held between 0 and 4: 3 gives 1,
    // while 9 gives 0 and -2 gives 4.
    const struct {
        int big;
        int small;
    } cases[] = {{4, 0}, {9, 0}, {3, 1}, {1, 3}, {0, 4}, {-2, 4}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(level(5, c.big));
        int small = 0;
        for (auto& t : row->_targets)
            small += t->isSmall() ? 1 : 0;
        EXPECT_EQ(small, c.small) << c.big;
        TearDown();
    }
}

TEST_F(HTargetTest, TheLevelIsClearedWhenTheBoardsDownReachItsMission)
{
    const struct {
        int tipped;
        bool cleared;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(level(2));
        for (int i = 0; i < c.tipped; ++i)
            board(i)->push(5, up(board(i), 0.5f));
        runSeconds(HTarget::MOVE_TIME + 0.05);
        EXPECT_EQ(game->checkClear(), c.cleared) << c.tipped;
        EXPECT_EQ(asked("GameoverPopup"), c.cleared) << c.tipped;
        TearDown();
    }
}

// The level kind has no ground; the ring of the tent is below where it would be.
TEST_F(HTargetTest, WhatFallsFromTheRowLandsInTheRingOutOfPlay)
{
    ASSERT_TRUE(level(5));
    Ball* ball = waiting().front();
    ball->setThrow({0.0f, 2.0f, 11.0f}, 5, false);
    runSeconds(2.0);
    ASSERT_TRUE(ball->gameObject().activeSelf()) << "gone before it was seen to land";
    // The ring lies at y = -1 and the ball's centre rests 0.15 above it, at -0.85.
    EXPECT_NEAR(ball->transform().position().y, -1.0f + 0.15f, 0.05f);
    EXPECT_TRUE(ball->isHitGround);
    runSeconds(2.0);
    EXPECT_FALSE(ball->gameObject().activeSelf()) << "it left the play area";
}

// Six points from a row of four: the bot knocks the row down, waits for it to stand again and
// goes on, throwing real balls.
TEST_F(HTargetTest, BotClearsALevelThatNeedsTheRowTwice)
{
    ASSERT_TRUE(level(6, 2));
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_TRUE(r.cleared);
    EXPECT_GE(r.score, 6);
    // Six boards need at least six balls, as a ball pushes once, so this allows two misses.
    EXPECT_LE(r.balls, 8);
    EXPECT_EQ(r.popup, "GameoverPopup");
}

} // namespace
