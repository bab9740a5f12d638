#include "app/LevelLoop.h"
#include "core/UIScreens.h"
#include "support/GameSceneFixture.h"

namespace {

class LevelLoopTest : public GameSceneFixture {};

struct Ending {
    const char* what;
    int levels;      // levels 1..levels have files
    int playing;
    GameResult::Ending ending;
    int isWin;
    int next;
};

// What the window plays after a level's result: the next level on a win, the same one after a
// loss, and level 1 again once the ladder has nothing further.
TEST_F(LevelLoopTest, LoadsTheNextLevelOrTheSameOneOnceTheResultHasBeenSeen)
{
    const Ending cases[] = {
        {"won", 3, 1, GameResult::CLEARED, Def::WIN, 2},
        {"lost, asked to continue", 3, 2, GameResult::OUT_OF_PLAY, Def::LOSE, 2},
        {"result without a win", 3, 2, GameResult::MATCH_OVER, Def::LOSE, 2},
        {"won the last level there is", 2, 2, GameResult::CLEARED, Def::WIN, 1},
    };
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 1; n <= 3; ++n) {
            const std::string map = (dataDir() / "content" / "Map" / std::to_string(n)).string();
            std::filesystem::remove(map + ".bytes");
            std::filesystem::remove(map + "_ob.bytes");
            if (n <= c.levels)
                writeLevel(n, GameManager::CAN, 3, threeCansOnAStand());
        }
        app::LevelLoop loop;
        ASSERT_TRUE(loop.start(c.playing));
        Game* playing = Game::Instance();
        ASSERT_TRUE(playing);
        playing->isWin = c.isWin;
        playing->score = 12345; // a fresh play controller starts from nothing
        playing->popupRequested.invoke(UIScreens::POPUP_TURN_ALERT); // not an ending
        GameResult round;
        round.ending = GameResult::CHALLENGE_CLEARED; // the challenge plays on
        round.won = true;
        playing->gameEnded.invoke(round);
        EXPECT_EQ(loop.pending(), 0);
        GameResult result;
        result.ending = c.ending;
        result.isWin = c.isWin;
        result.won = c.ending == GameResult::CLEARED || c.isWin == Def::WIN;
        playing->gameEnded.invoke(result);
        EXPECT_EQ(loop.pending(), c.next);
        loop.poll(100.0);
        loop.poll(100.0 + app::LevelLoop::RESULT_SECONDS * 0.5);
        EXPECT_EQ(loop.level(), c.playing) << "the result stays up a moment";
        EXPECT_EQ(Game::Instance()->score, 12345);
        loop.poll(100.0 + app::LevelLoop::RESULT_SECONDS);
        EXPECT_EQ(loop.level(), c.next);
        EXPECT_EQ(loop.pending(), 0);
        ASSERT_TRUE(Game::Instance());
        EXPECT_EQ(Game::Instance()->score, 0);
        EXPECT_EQ(PlayerInfo::Instance().level, c.next);
    }
}

} // namespace
