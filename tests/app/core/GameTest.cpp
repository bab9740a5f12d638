/*
 * Plays the game controller's rules in a scene: turn limits, end decisions, continues, items,
 * opponent messages and resets. A test sets the mode and type on the shared GameManager, then
 * either fills both racks by hand or writes and plays a level. Time moves only through step and
 * runSeconds, and results are read from the session, the popups asked for and the adapter's
 * message history. Rules with many combinations are tables run as parameterized tests, so each row
 * starts with its own fixture.
 */
#include "support/app/GameSceneFixture.h"
#include "targets/Can.h"
#include "ui/UIManager.h"

namespace {

class GameTest : public GameSceneFixture {
protected:
    // A level object count the clear rule can see, without loading a level.
    void placeCan(glm::vec3 pos = {0, 1.05f, 12}, int type = Obstacle::CAN)
    {
        loader->_obstacleManager->createObstacle(static_cast<Obstacle::ObstacleType>(type), pos, {}, {1, 1, 1}, pos, 1, 1, 1);
    }
    // Starts a match without loading a level: three balls on racks 0 and 1, with rack 0 to throw.
    // The player on turn is not set here, so a test that begins with the other side must change
    // both the session's player and the rack given to setPlayer.
    void twoSided(GameManager::GameMode mode)
    {
        GameManager::Instance().gameMode = mode;
        game->isIngame = true;
        balls->setBall(0, 3);
        balls->setBall(1, 3);
        balls->setPlayer(0);
    }
    // Keeps only the payloads of data messages, in history order, so that a room message sent in
    // the same turn does not disturb the comparison.
    std::vector<std::vector<std::uint8_t>> sentData()
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const SentMessage& m : Adapter::Instance().history())
            if (m.type == static_cast<int>(MESSAGE::DATA))
                out.push_back(m.bytes);
        return out;
    }
    int sent(MESSAGE type)
    {
        int n = 0;
        for (const SentMessage& m : Adapter::Instance().history())
            n += m.type == static_cast<int>(type) ? 1 : 0;
        return n;
    }
};

struct TurnLimitTakesABallAndPassesTheTurnCase {
    GameManager::GameMode mode;
    int player;
    // Just past the limit: the test stops 0.4 s earlier to see that the turn still stands.
    double seconds;
    int nextPlayer;
    int rack;          // the rack that lost a ball
    bool skipRecord;   // a skip record went to the opponent
    bool leftRoom;
};
class TurnLimitTakesABallAndPassesTheTurn : public GameTest,
    public ::testing::WithParamInterface<TurnLimitTakesABallAndPassesTheTurnCase> {};

TEST_P(TurnLimitTakesABallAndPassesTheTurn, Case)
{
    const TurnLimitTakesABallAndPassesTheTurnCase& c = GetParam();
    twoSided(c.mode);
    game->session().setCurrentPlayer(c.player);
    // setPlayer takes a rack, not a player: PLAYER_1 throws from rack 0, while PLAYER_2 and
    // PLAYER_MULTI both throw from rack 1.
    balls->setPlayer(c.player != Def::PLAYER_1 ? 1 : 0);
    // Brackets the limit from both sides. For 10.2 the turn is looked at after 9.8 s, where it
    // must not have moved, and again after 10.2 s, where it must have.
    runSeconds(c.seconds - 0.4);
    EXPECT_EQ(game->session().currentPlayer(), c.player) << c.mode << "/" << c.player << ": not yet";
    runSeconds(0.4);
    EXPECT_EQ(game->session().currentPlayer(), c.nextPlayer) << c.mode << "/" << c.player;
    EXPECT_EQ(balls->getLeftBall(c.rack), 2);
    EXPECT_EQ(balls->getLeftBall(1 - c.rack), 3);
    EXPECT_TRUE(asked("TimeoverPopup"));
    // The whole list is compared, so a second skip record, or one sent in a local match, fails as
    // well as a missing one.
    EXPECT_EQ(sentData(), c.skipRecord ? std::vector<std::vector<std::uint8_t>>{{Def::MULTI_SKIP}}
                                       : std::vector<std::vector<std::uint8_t>>{});
    EXPECT_EQ(sent(MESSAGE::LEFT_ROOM), c.leftRoom ? 1 : 0);
}

// Online, the opponent is given about twice as long as the local player. When that longer wait
// runs out, no skip record is sent, since the turn was not ours; the room is left instead.
const TurnLimitTakesABallAndPassesTheTurnCase CASES_TurnLimitTakesABallAndPassesTheTurn[] = {
    {GameManager::TWO_PLAYER, Def::PLAYER_1, 10.2, Def::PLAYER_2, 0, false, false},
    {GameManager::TWO_PLAYER, Def::PLAYER_2, 10.2, Def::PLAYER_1, 1, false, false},
    {GameManager::MULTI, Def::PLAYER_1, 10.2, Def::PLAYER_MULTI, 0, true, false},
    {GameManager::MULTI, Def::PLAYER_MULTI, 20.2, Def::PLAYER_1, 1, false, true},
};
INSTANTIATE_TEST_SUITE_P(GameTest, TurnLimitTakesABallAndPassesTheTurn,
                         ::testing::ValuesIn(CASES_TurnLimitTakesABallAndPassesTheTurn));

TEST_F(GameTest, TurnClockStandsStillWhileABallFlies)
{
    twoSided(GameManager::TWO_PLAYER);
    // Puts time on the clock first, so that a clock wrongly set back to zero by the throw would
    // differ from the saved value too.
    runSeconds(2.0);
    // Thrown into the sky: it stays in flight for the whole test.
    engine::GameObject::find("PlayArea")->setActive(false);
    balls->shootBall({0, 30, 40}, 0, 1);
    const float clock = game->playTime();
    // Two seconds are already used and the limit is about ten, so a clock that kept running would
    // have passed the turn well before this ends.
    runSeconds(12.0);
    EXPECT_FLOAT_EQ(game->playTime(), clock);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1);
}

struct GameOverDecisionByModeAndBoardCase {
    GameManager::GameMode mode;
    int type;
    // Whether one can stands when the end is checked; it matters to the can boards only.
    bool canLeft;
    // On plate boards the score is measured against a mission value of 5; in matches the two
    // scores are compared with each other.
    int score, enemyScore;
    const char* popup;
    int isWin;
    // False for a cleared challenge step alone: the run goes on, though the step has been decided.
    bool over;
    GameResult::Ending ending; // as announced to the window and the bot
    bool won;
};
class GameOverDecisionByModeAndBoard : public GameTest,
    public ::testing::WithParamInterface<GameOverDecisionByModeAndBoardCase> {};

TEST_P(GameOverDecisionByModeAndBoard, Case)
{
    const GameOverDecisionByModeAndBoardCase& c = GetParam();
    GameManager::Instance().gameMode = c.mode;
    GameManager::Instance().gameType = static_cast<GameManager::GameType>(c.type);
    loader->_missionValue = 5;
    game->isIngame = true;
    // A known start value: the cleared challenge row expects it to be still DRAW afterwards, while
    // its result says won.
    game->isWin = Def::DRAW;
    if (c.canLeft)
        placeCan();
    game->session().setScores(c.score, game->session().enemyScore());
    game->session().setScores(game->session().score(), c.enemyScore);
    std::vector<GameResult> ends;
    // The end is announced during the check itself, so the listener has to be in place before the
    // call.
    game->gameEnded.subscribe([&](const GameResult& r) { ends.push_back(r); });
    game->checkGameOver(); // no ball is left in play
    EXPECT_EQ(popups, std::vector<std::string>{c.popup}) << c.mode << "/" << c.type;
    ASSERT_EQ(ends.size(), 1u) << c.mode << "/" << c.type;
    EXPECT_EQ(ends[0].ending, c.ending) << c.mode << "/" << c.type;
    EXPECT_EQ(ends[0].won, c.won) << c.mode << "/" << c.type;
    EXPECT_EQ(ends[0].isWin, c.isWin) << c.mode << "/" << c.type;
    EXPECT_EQ(ends[0].mode, c.mode);
    EXPECT_EQ(ends[0].score, c.score);
    EXPECT_STREQ(ends[0].popup, c.popup);
    EXPECT_EQ(game->isWin, c.isWin) << c.mode << "/" << c.type;
    EXPECT_EQ(game->isGameOver, c.over) << c.mode << "/" << c.type;
    // A second check while the popup is open changes nothing; a cleared challenge step is decided
    // once too, though the game is not over.
    const int score = game->session().score();
    game->checkGameOver();
    EXPECT_EQ(popups.size(), 1u) << c.mode << "/" << c.type;
    EXPECT_EQ(ends.size(), 1u) << c.mode << "/" << c.type;
    EXPECT_EQ(game->session().score(), score);
}

// Plate rows clear at 5 and fail at 4 although a can is standing, so cans do not count there. The
// one-shot row fails with no can left and a score of 9, so neither of those rules clears it.
// Matches end as won, drawn or lost by score: 3 to 1, 2 to 2, 1 to 4.
const GameOverDecisionByModeAndBoardCase CASES_GameOverDecisionByModeAndBoard[] = {
    {GameManager::STAGE, GameManager::CAN, false, 0, 0, "GameoverPopup", Def::WIN, true, GameResult::CLEARED, true},
    {GameManager::STAGE, GameManager::CAN, true, 0, 0, "ContinuePopup", Def::LOSE, true, GameResult::OUT_OF_PLAY, false},
    {GameManager::STAGE, GameManager::PLATE, true, 5, 0, "GameoverPopup", Def::WIN, true, GameResult::CLEARED, true},
    {GameManager::STAGE, GameManager::PLATE, true, 4, 0, "ContinuePopup", Def::LOSE, true, GameResult::OUT_OF_PLAY, false},
    {GameManager::STAGE, GameManager::ONESHOT, false, 9, 0, "ContinuePopup", Def::LOSE, true, GameResult::OUT_OF_PLAY, false},
    {GameManager::CHALLENGE, GameManager::CAN, false, 0, 0, "ChallengeClearPopup", Def::DRAW, false,
     GameResult::CHALLENGE_CLEARED, true},
    {GameManager::CHALLENGE, GameManager::CAN, true, 0, 0, "ContinuePopup", Def::LOSE, true, GameResult::OUT_OF_PLAY, false},
    {GameManager::TWO_PLAYER, GameManager::CAN, false, 3, 1, "GameoverPopup", Def::WIN, true, GameResult::MATCH_OVER, true},
    {GameManager::TWO_PLAYER, GameManager::CAN, false, 2, 2, "GameoverPopup", Def::DRAW, true, GameResult::MATCH_OVER, false},
    {GameManager::MULTI, GameManager::CAN, false, 1, 4, "GameoverPopup", Def::LOSE, true, GameResult::MATCH_OVER, false},
};
INSTANTIATE_TEST_SUITE_P(GameTest, GameOverDecisionByModeAndBoard,
                         ::testing::ValuesIn(CASES_GameOverDecisionByModeAndBoard));

// A cleared challenge step pays its leftover balls once: the thrown ball's grace timer runs out
// seconds after the clear and checks the end again, which must neither reopen the clear popup nor
// pay the bonus a second time. The next step's load starts the decision afresh.
TEST_F(GameTest, ClearedChallengeStepPaysItsLeftoverBallsOnce)
{
    writeLevel(1, GameManager::CAN, 5, threeCansOnAStand());
    play(1, GameManager::CHALLENGE);
    runSeconds(0.5);
    game->session().setScores(10, game->session().enemyScore());
    // Thrown into the sky: its timer, not a landing, spends it.
    engine::GameObject* playArea = engine::GameObject::find("PlayArea");
    ASSERT_TRUE(playArea);
    playArea->setActive(false);
    balls->shootBall({0, 30, 40}, 0, 1);
    runSeconds(0.2);
    // Switching the cans off empties the board without a hit, so points gained after this come
    // from the leftover balls and not from the cans.
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>())
        if (o->_obstacleType == Obstacle::CAN)
            o->gameObject().setActive(false);
    game->checkGameOver();
    ASSERT_EQ(popups, std::vector<std::string>{"ChallengeClearPopup"});
    const int paid = game->session().score();
    EXPECT_GT(paid, 10) << "the waiting balls paid their bonus";
    EXPECT_TRUE(game->isChallengeCleared());
    EXPECT_FALSE(game->isGameOver);
    // The clear popup stops the clock and loads the next step a second later; taken away before
    // it does, the game runs on to the thrown ball's timer.
    UIManager::Instance().closeAllPopup();
    // Closing the popup must have restarted time. With the clock stopped, the thrown ball's timer
    // would never run out and the checks below would pass without testing anything.
    ASSERT_EQ(engine::Time::timeScale(), 1.0f);
    runSeconds(6.0);
    EXPECT_EQ(popups, std::vector<std::string>{"ChallengeClearPopup"});
    EXPECT_EQ(game->session().score(), paid);

    // The next step: cleared again, paid again, the running score kept.
    playArea->setActive(true);
    // Loading the same level again stands in for the next step. The load clears the decision but
    // leaves the running score, which is why the second bonus can be measured against paid.
    loader->load(1);
    EXPECT_FALSE(game->isChallengeCleared());
    EXPECT_EQ(game->session().score(), paid);
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>())
        if (o->_obstacleType == Obstacle::CAN)
            o->gameObject().setActive(false);
    runSeconds(0.5);
    game->checkGameOver();
    // The list of popups is never emptied here, so two entries mean one clear popup for each step.
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_GT(game->session().score(), paid);
}

TEST_F(GameTest, ResultAlreadyDecidedOnlineIsNotOverwrittenByTheScores)
{
    GameManager::Instance().gameMode = GameManager::MULTI;
    game->isIngame = true;
    // Sets up a match already decided, for instance by a message from the server, with scores of 0
    // to 5 that would otherwise read as a loss. The check must still open the popup but leave the
    // winner alone.
    game->isGameOver = true;
    game->isWin = Def::WIN;
    game->session().setScores(0, game->session().enemyScore());
    game->session().setScores(game->session().score(), 5);
    game->checkGameOver();
    EXPECT_EQ(game->isWin, Def::WIN);
    EXPECT_TRUE(asked("GameoverPopup"));
}

TEST_F(GameTest, GameGoesOnWhileABallIsInPlay)
{
    writeLevel(1, GameManager::CAN, 3, threeCansOnAStand());
    play(1);
    // Asks for a decision while balls wait on the rack and the cans still stand; the check has to
    // return without a popup or a changed flag.
    game->checkGameOver();
    EXPECT_TRUE(popups.empty());
    EXPECT_FALSE(game->isGameOver);
}

struct ContinueOnCountedAndTimedLevelsCase {
    int type;
    // A number of balls on can levels, but seconds on timed ones.
    int limit;
    // The play time at the moment the player continues, which can already be past the limit.
    float clock;
    int limitAfter;
    float clockAfter;
    int ballsAdded;
};
class ContinueOnCountedAndTimedLevels : public GameTest,
    public ::testing::WithParamInterface<ContinueOnCountedAndTimedLevelsCase> {};

TEST_P(ContinueOnCountedAndTimedLevels, Case)
{
    const ContinueOnCountedAndTimedLevelsCase& c = GetParam();
    writeLevel(1, c.type, c.limit, {}, 99);
    play(1);
    // Playing the level has laid out balls of its own, so only the growth from here belongs to the
    // continue.
    const int created = balls->createBallCount;
    // Both flags are raised as after a lost game, so that the continue has something to take back.
    game->isGameOver = game->isGameOverPopup = true;
    game->setPlayTime(c.clock);
    game->continueGame();
    EXPECT_EQ(loader->_limit, c.limitAfter) << c.type;
    EXPECT_FLOAT_EQ(game->playTime(), c.clockAfter) << c.type;
    EXPECT_EQ(balls->createBallCount - created, c.ballsAdded) << c.type;
    EXPECT_FALSE(game->isGameOver);
    EXPECT_FALSE(game->isGameOverPopup);
    EXPECT_EQ(game->session().continueCount(), 1);
}

// A continue gives two balls, 3 to 5, or five seconds, 60 to 65. A clock that overran is pulled
// back to the old limit, 62 to 60, so the player gets the full five seconds; one at 30 is left as
// it is.
const ContinueOnCountedAndTimedLevelsCase CASES_ContinueOnCountedAndTimedLevels[] = {
    {GameManager::CAN, 3, 0.0f, 5, 0.0f, 2},
    {GameManager::RTARGET, 60, 62.0f, 65, 60.0f, 0},
    {GameManager::RTARGET, 60, 30.0f, 65, 30.0f, 0},
};
INSTANTIATE_TEST_SUITE_P(GameTest, ContinueOnCountedAndTimedLevels,
                         ::testing::ValuesIn(CASES_ContinueOnCountedAndTimedLevels));

TEST_F(GameTest, TimedLevelEndsHalfASecondAfterItsLimit)
{
    writeLevel(1, GameManager::RTARGET, 2, {}, 10);
    play(1);
    // With a limit of 2 s the end falls due at 2.5 s: nothing may show at 2.3 s, and the popup
    // must be there at 2.6 s.
    runSeconds(2.3);
    EXPECT_TRUE(popups.empty());
    runSeconds(0.3);
    EXPECT_EQ(popups, std::vector<std::string>{"ContinuePopup"});
}

TEST_F(GameTest, FreezeUsedAgainRestartsItsFiveSeconds)
{
    writeLevel(1, GameManager::RTARGET, 60, {}, 10);
    play(1);
    game->itemFreeze();
    runSeconds(3.0);
    game->itemFreeze();
    // This is 7.5 s after the first use, which alone would have ended at 5 s. The second use at 3
    // s carries the freeze to 8 s, so it is still on here and over at 8.2 s.
    runSeconds(4.5);
    EXPECT_TRUE(game->session().isFreeze());
    EXPECT_NEAR(game->playTime(), 0.0f, 1e-4f); // the stage clock stood still
    runSeconds(0.7);
    EXPECT_FALSE(game->session().isFreeze());
    runSeconds(1.0);
    EXPECT_GT(game->playTime(), 0.5f);
}

TEST_F(GameTest, OpponentMessagesOnePerFrame)
{
    twoSided(GameManager::MULTI);
    game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    balls->setPlayer(1);
    auto& queue = GameManager::Instance().multiData;
    queue.push_back({7, 1, 2});         // unknown kind: dropped
    queue.push_back({Def::MULTI_SKIP}); // the opponent ran out of time
    // One message is taken per frame, and a dropped one uses up its frame too: the skip stays
    // queued and the turn is untouched until the next step.
    step();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_MULTI);
    EXPECT_EQ(balls->getLeftBall(1), 3);
    step();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(balls->getLeftBall(1), 2);
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1);
    EXPECT_TRUE(asked("TimeoverPopup"));
}

TEST_F(GameTest, OpponentShotRecordIsReplayedFromTheOpponentsRack)
{
    twoSided(GameManager::MULTI);
    game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    balls->setPlayer(1);
    // A separate record, used only to build the bytes. What the shared instance holds afterwards
    // must therefore have come through the queue.
    ReplaySystem record;
    record._ballIndex = 1;
    record._power = 5;
    record._startPos = {0, 0, 0};
    record._endPos = {0.4f, 1.5f, 13};
    record._targetIndex = {3, 8};
    GameManager::Instance().multiData.push_back(record.shotRecord());
    step();
    Ball* thrown = nullptr;
    for (const auto& ref : balls->balls())
        if (ref && ref->isShoot())
            thrown = ref.get();
    // Stops here if no ball was thrown, since the lines below dereference it.
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(balls->rackOf(*thrown), 1);
    EXPECT_EQ(thrown->idx, 1);
    EXPECT_EQ(thrown->power(), 5);
    EXPECT_EQ(ReplaySystem::Instance()._power, 0);
    // The throw part is used at once, but the hits stay in the record while the ball is still on
    // its way.
    EXPECT_EQ(ReplaySystem::Instance()._targetIndex, (std::vector<int>{3, 8}));
}

TEST_F(GameTest, FireballItemGlowsOnTheRackAndPowersTheNextThrowOnly)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    play(1);
    step();
    game->itemFireball();
    for (Ball* b : waiting())
        EXPECT_TRUE(b->_effectFireball->activeSelf());
    Ball* first = waiting().front();
    // A slow swipe, so the power of 5 found below comes from the item and not from the speed of
    // the finger.
    engine::ScriptedInput::get().touchSwipe(onScreen(first->transform().position()), {0.5f, 0.6f}, 40); // slow
    step(45);
    ASSERT_TRUE(first->isShoot());
    EXPECT_TRUE(first->isFireball);
    EXPECT_EQ(first->power(), 5);
    // The item is spent at the throw: the session's flag goes and the waiting balls stop glowing,
    // while the thrown ball keeps its own flag and glow.
    EXPECT_FALSE(game->session().isFireball());
    for (Ball* b : waiting())
        EXPECT_FALSE(b->_effectFireball->activeSelf());
    EXPECT_TRUE(first->_effectFireball->activeSelf());
}

TEST_F(GameTest, ClearedChallengeStepPaysThreeForEveryBallLeft)
{
    writeLevel(1, GameManager::CAN, 6, {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN, {0, 1.05f, 12}}});
    play(1, GameManager::CHALLENGE);
    game->session().setScores(10, game->session().enemyScore());
    step(4); // the can has settled into the play area
    // Counted before the can is lost, because the bonus is paid for the balls waiting at that
    // moment.
    const int left = static_cast<int>(waiting().size());
    auto* can = engine::findObjectOfType<Can>();
    // Moved rather than switched off, so that the can scores its own point on leaving. With four
    // balls waiting, the total would be 10 + 1 + 12 = 23.
    can->transform().setPosition({0, -5, 12}); // knocked clean out of the play area
    step(2);
    EXPECT_EQ(popups, std::vector<std::string>{"ChallengeClearPopup"});
    EXPECT_EQ(game->session().score(), 10 + 1 + 3 * left); // the can itself, then the bonus
    EXPECT_FALSE(game->isGameOver);
}

TEST_F(GameTest, StarThresholdsFromTheTable)
{
    // Percentages are stored as fractions, 80 as 0.8. The blank line, the carriage return and the
    // extra column must not upset the lines around them; level 3 has a broken number and level 4
    // no line at all.
    game->setStarData("1,80,50\n\n2,90,60,extra\r\n3,bad,1\n");
    const struct {
        int level;
        glm::vec2 stars;
    } cases[] = {{1, {0.8f, 0.5f}}, {2, {0.9f, 0.6f}}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(game->getStarData(c.level).x, c.stars.x) << c.level;
        EXPECT_FLOAT_EQ(game->getStarData(c.level).y, c.stars.y) << c.level;
    }
    // A damaged or missing line grades one star: thresholds nothing reaches.
    for (int level : {3, 4})
        EXPECT_TRUE(std::isinf(game->getStarData(level).x)) << level;
}

TEST_F(GameTest, TargetsLeftByKind)
{
    GameManager::Instance().gameType = GameManager::CAN;
    placeCan({-1, 1.05f, 12});
    placeCan({1, 1.05f, 12});
    placeCan({0, 1.05f, 14}, Obstacle::CAN_WARNING);
    // Three objects stand, but the warning can is not a target and is left out.
    EXPECT_EQ(game->getTargetCount(), 2);
    GameManager::Instance().gameType = GameManager::PLATE;
    loader->_missionValue = 6;
    game->session().setScores(4, game->session().enemyScore());
    // Plate levels count points still missing, 6 - 4 = 2. A score past the mission gives 0 below,
    // not -3.
    EXPECT_EQ(game->getTargetCount(), 2);
    game->session().setScores(9, game->session().enemyScore());
    EXPECT_EQ(game->getTargetCount(), 0);
}

TEST_F(GameTest, LevelResetKeepsTheChallengeScore)
{
    for (bool challenge : {false, true}) {
        game->session().setScores(12, game->session().enemyScore());
        game->session().setContinueCount(2);
        game->isGameOver = true;
        game->session().setShoot(true);
        balls->hitCount = 4;
        // The argument says whether a challenge is running. It protects the score, the continues
        // and the hit count, but the game-over and shooting flags are cleared either way, or the
        // next level could not be played.
        game->resetData(challenge);
        EXPECT_EQ(game->session().score(), challenge ? 12 : 0);
        EXPECT_EQ(game->session().continueCount(), challenge ? 2 : 0);
        EXPECT_EQ(balls->hitCount, challenge ? 4 : 0);
        EXPECT_FALSE(game->isGameOver);
        EXPECT_FALSE(game->session().isShoot());
    }
}

} // namespace
