#include <vector>

#include "core/GameSession.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Obstacle.h"

namespace {

class GameSessionTest : public GameSceneFixture {};

// Each hit goes to the side it names; a change of the score is announced once, with both sides.
TEST_F(GameSessionTest, HitsAreCreditedToTheirSideAndEachChangeAnnouncedOnce)
{
    GameSession& session = game->session();
    std::vector<std::pair<int, int>> scores;
    int hits = 0;
    session.scoreChanged.subscribe([&](int mine, int theirs) { scores.emplace_back(mine, theirs); });
    session.hitReported.subscribe([&](const Hit&) { ++hits; });

    const struct {
        Hit hit;
        int mine, theirs;
        bool announced;
    } cases[] = {
        {{ObstacleTypes::PLATE, 1, Hit::MINE, false}, 1, 0, true},
        {{ObstacleTypes::MULTI_PANEL, 7, Hit::THEIRS, false}, 1, 7, true},
        {{ObstacleTypes::PANEL3, 5, Hit::MINE, false}, 6, 7, true},
        // A fallen piece that scores nothing changes no score.
        {{ObstacleTypes::PANEL_BLANK, 0, Hit::MINE, false}, 6, 7, false},
    };
    for (const auto& c : cases) {
        const std::size_t before = scores.size();
        session.reportHit(c.hit);
        EXPECT_EQ(session.score(), c.mine) << c.hit.kind;
        EXPECT_EQ(session.enemyScore(), c.theirs) << c.hit.kind;
        ASSERT_EQ(scores.size() - before, c.announced ? 1u : 0u) << c.hit.kind;
        if (c.announced)
            EXPECT_EQ(scores.back(), std::make_pair(c.mine, c.theirs));
    }
    EXPECT_EQ(hits, 4);
    session.setScores(6, 7);
    EXPECT_EQ(scores.size(), 3u) << "the same scores again are no change";
}

// The clock runs while a turn is on and starts again with the next; the side a shared board
// credits follows the player on turn.
TEST_F(GameSessionTest, TurnAndClockAreAnnouncedAsTheyChange)
{
    GameSession& session = game->session();
    std::vector<int> turns;
    float clock = -1.0f;
    session.turnChanged.subscribe([&](int p) { turns.push_back(p); });
    session.clockChanged.subscribe([&](float t) { clock = t; });
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    game->setUpTwoPlayer();
    game->isIngame = true;
    EXPECT_EQ(session.turnSide(), Hit::MINE);
    runSeconds(0.5);
    EXPECT_GT(clock, 0.0f);
    EXPECT_FLOAT_EQ(clock, session.playTime());
    game->setNextTurn(false);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.back(), Def::PLAYER_2);
    EXPECT_EQ(session.turnSide(), Hit::THEIRS);
    EXPECT_EQ(clock, 0.0f) << "a new turn starts its clock";
}

// The level's objects and the balls are handed the session of the game that made them, and the
// reference they hold dies with that game.
TEST_F(GameSessionTest, ObstaclesAndBallsAreHandedTheirGamesSession)
{
    GameSession* session = &game->session();
    engine::GameObject* can = loader->_obstacleManager->createObstacle(Obstacle::CAN, {0, 1.05f, 12}, {}, {1, 1, 1},
                                                                       {0, 1.05f, 12}, 1, 1, 1);
    ASSERT_TRUE(can);
    EXPECT_EQ(can->getComponent<Obstacle>()->session(), session);
    balls->setBall(0, 3);
    ASSERT_FALSE(balls->balls().empty());
    for (const auto& ball : balls->balls())
        EXPECT_EQ(ball->session(), session);

    engine::Ref<GameSession> held = session;
    reopenScene();
    step();
    EXPECT_FALSE(held) << "a reference to the old game's session must not dangle";
    EXPECT_NE(&game->session(), nullptr);
}

// A hit that may decide the game lets the controller check for its end: a plate level cleared by
// its score ends with a graded result.
TEST_F(GameSessionTest, AHitThatMayEndTheGameLetsTheControllerDecide)
{
    GameManager::Instance().gameMode = GameManager::STAGE;
    GameManager::Instance().gameType = GameManager::PLATE;
    loader->_missionValue = 2;
    loader->_limit = 6;
    game->isIngame = true;
    GameSession& session = game->session();
    session.reportHit({ObstacleTypes::PLATE, 2, Hit::MINE, false});
    EXPECT_FALSE(game->isGameOver) << "a hit that says it decides nothing is not checked";
    session.reportHit({ObstacleTypes::PLATE, 0, Hit::MINE, true});
    EXPECT_TRUE(game->isGameOver);
    EXPECT_EQ(game->result().ending, GameResult::CLEARED);
    EXPECT_TRUE(game->result().cleared);
    EXPECT_EQ(game->result().score, 2);
    EXPECT_GE(game->result().stars, 1);
    EXPECT_EQ(game->result().reward, Game::STAGE_REWARD[game->result().stars]);
}

} // namespace
