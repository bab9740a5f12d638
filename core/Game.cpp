/*
 * Carries a game from its start to its result. The start functions load the main scene and prepare
 * a level or a two-sided table. update then advances the clock through setPlayTime, which also
 * ends turns that run too long, and on the opponent's turn takes a message or lets the computer
 * act. checkGameOver finds the end, builds a GameResult, and passes it to the recorder and to
 * listeners. Score, clock, current player and item flags live in GameSession; balls, obstacles and
 * loader are scene objects looked up when needed.
 */
#include "core/Game.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/BallManager.h"
#include "core/Computer.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "core/LevelLoader.h"
#include "core/MultiBoard.h"
#include "core/ObstacleField.h"
#include "core/ReplayPlayer.h"
#include "core/ReplaySystem.h"
#include "core/ScreenRequests.h"
#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Singleton.h"
#include "engine/object/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"

namespace {

// Searches the scene while the reference is empty and reuses it afterwards. A failed search is not
// remembered, so an object that appears later is still found; until then callers get null and have
// to handle it.
template <class T>
T* cachedSceneObject(engine::Ref<T>& ref)
{
    if (!ref)
        ref = engine::findObjectOfType<T>(true);
    return ref.get();
}

} // namespace

Game* Game::Instance() { return engine::sceneInstance<Game>(); }

// Adds the component when the object has none, so callers can use the reference without a test.
GameSession& Game::session()
{
    if (!_session) {
        _session = gameObject().getComponent<GameSession>();
        if (!_session)
            _session = gameObject().addComponent<GameSession>();
    }
    return *_session;
}

Game* Game::startStage(int level)
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return nullptr;
    // Tested before the mode and the profile's level are changed, so a missing level leaves both
    // as they were.
    if (!engine::Resources::exists(LevelLoader::levelName(level)))
        return nullptr;
    GameManager::Instance().gameMode = GameManager::STAGE;
    PlayerInfo::Instance().level = level;
    Game* game = Game::Instance();
    LevelLoader* loader = LevelLoader::Instance();
    if (!game || !loader)
        return nullptr;
    game->isIngame = true;
    loader->load(level);
    return game;
}

// Leaves the profile's level number alone, since a custom level is known by folder and name. Gives
// nullptr when the level itself does not load.
Game* Game::startCustom(const std::string& folder, const std::string& name)
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return nullptr;
    GameManager::Instance().gameMode = GameManager::STAGE;
    Game* game = Game::Instance();
    LevelLoader* loader = LevelLoader::Instance();
    if (!game || !loader)
        return nullptr;
    game->session().setCurrentPlayer(Def::PLAYER_1);
    game->isIngame = true;
    return loader->loadCustom(folder, name) ? game : nullptr;
}

// The level file holds percentages and stars takes shares of the limit, so 80 becomes 0.8.
int Game::customStars(int star3, int star2, int limit, int perfectHits, int thrown)
{
    return stars(static_cast<float>(star3) * 0.01f, static_cast<float>(star2) * 0.01f, limit, perfectHits, thrown);
}

Game* Game::startTwoPlayer()
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return nullptr;
    Game* game = Game::Instance();
    if (!game)
        return nullptr;
    game->setUpTwoPlayer();
    game->isIngame = true;
    return game;
}

Game* Game::startComputerMatch(int level)
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return nullptr;
    Game* game = Game::Instance();
    if (!game)
        return nullptr;
    // The board a match is played on is drawn when the player's match information is built.
    GameManager::Instance().myMultiInfo();
    // Hands panelNumList to the recorder, so it has to follow the draw above.
    game->setUpComputerMatch(level);
    game->isIngame = true;
    return game;
}

void Game::setUpTwoPlayer()
{
    GameRecorder::Instance().begin(ReplayFile::TWO_PLAYER, 0);
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    layOutTable(Def::PLAYER_1);
}

// Starts a match against a remote player. isMatching is set only once the table is laid out.
void Game::setUpMatch(int firstPlayer)
{
    GameManager& gm = GameManager::Instance();
    GameRecorder::Instance().begin(ReplayFile::ONLINE, 0, {gm.panelNumList.begin(), gm.panelNumList.end()});
    gm.gameMode = GameManager::MULTI;
    gm.isComputer = false;
    gm.startPlayer = firstPlayer;
    layOutTable(firstPlayer);
    gm.isMatching = true;
}

void Game::setUpComputerMatch(int level)
{
    GameManager& gm = GameManager::Instance();
    GameRecorder::Instance().begin(ReplayFile::COMPUTER, level, {gm.panelNumList.begin(), gm.panelNumList.end()});
    gm.gameMode = GameManager::MULTI;
    gm.isComputer = true;
    gm.isEnemyLeft = true;
    gm.setRandomAI();
    const int first = engine::Random::range(0, 1) == 0 ? Def::PLAYER_1 : Def::PLAYER_MULTI;
    gm.startPlayer = first;
    gm.enemyBallType = engine::Random::range(0, Def::BALL_PRODUCT_COUNT - 1);
    if (Computer* c = computer()) {
        c->_level = level;
        // Drops a pause left over from an earlier match, so that checkAI draws a new one on the
        // first turn.
        c->_throwTime = -1.0f;
    }
    layOutTable(first);
    gm.isMatching = true;
}

// The common start of every two-sided game: clears the old state, gives each side three balls and
// puts up a new board. The callers set the game mode first.
void Game::layOutTable(int firstPlayer)
{
    resetData(false);
    LevelLoader* loader = levelLoader();
    if (loader)
        loader->clearObstacle();
    BallManager* balls = ballManager();
    if (balls)
        balls->reset(false);
    isInfinityBall = false;
    // A throw left in the record from one-sided play is not this game's first throw.
    ReplaySystem::Instance().resetThrowInfo();
    ReplaySystem::Instance().resetHitInfo();
    session().setCurrentPlayer(firstPlayer);
    if (balls) {
        balls->setBall(0, 3);
        balls->setBall(1, 3);
        // The rack has two sides: 0 for player 1, and 1 for player 2 or the opponent of a match.
        balls->setPlayer(firstPlayer != Def::PLAYER_1 ? 1 : 0);
    }
    if (loader) {
        loader->setTheme(GameManager::PANEL);
        loader->setGround(GameManager::PANEL);
    }
    // Let go before the new board is made, so that a failed creation leaves no board rather than
    // the old one.
    _multiPanel.reset();
    if (ObstacleField* field = getObstacleManager()) {
        engine::GameObject* board = field->createObstacle(ObstacleTypes::MULTI_PANEL, {0.0f, 1.0f, 13.0f}, glm::vec3(0.0f),
                                                          glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, 0.0f, 0.0f);
        if (board) {
            // The board object carries several components; the one that is a MultiBoard is kept,
            // held as its base type.
            for (engine::Component* c : board->getComponents<engine::Component>()) {
                if (dynamic_cast<MultiBoard*>(c))
                    setMultiPanel(c);
            }
        }
    }
}

// A board already marked for destruction counts as gone, although the reference to it still holds.
MultiBoard* Game::multiPanel() const
{
    engine::Component* c = _multiPanel.get();
    if (!c || c->gameObject().isDestroyPending())
        return nullptr;
    return dynamic_cast<MultiBoard*>(c);
}

void Game::setMultiPanel(engine::Component* board) { _multiPanel = board; }

// The board takes the hit before listeners are told, so they see its new state.
void Game::opponentBallArrived()
{
    if (MultiBoard* board = multiPanel())
        board->setHit();
    multiPanelHit.invoke();
}

BallManager* Game::ballManager() { return cachedSceneObject(_ballManager); }
ObstacleField* Game::getObstacleManager() { return cachedSceneObject(obstacleManager); }
LevelLoader* Game::levelLoader() { return cachedSceneObject(_levelLoader); }
Computer* Game::computer() { return cachedSceneObject(_computer); }

void Game::awake()
{
    session();
    _soundFireballUse = SoundManager::clip("Sound/FireballUse");
    _soundFreezeUse = SoundManager::clip("Sound/FreezeUse");
    _soundContinue = SoundManager::clip("Sound/Continue");
    _soundTurnOver = SoundManager::clip("Sound/TurnOver");
}

int Game::limit()
{
    LevelLoader* m = levelLoader();
    return m ? m->_limit : 0;
}

int Game::missionValue()
{
    LevelLoader* m = levelLoader();
    return m ? m->_missionValue : 0;
}

void Game::update()
{
    if (isGameOver || !isIngame)
        return;
    GameManager& gm = GameManager::Instance();
    switch (gm.gameMode) {
    case GameManager::STAGE:
        // A freeze works by holding this clock still; the flag is cleared by freezeTimer.
        if (!session().isFreeze())
            setPlayTime(session().playTime() + engine::Time::deltaTime());
        break;
    case GameManager::CHALLENGE:
        break;
    case GameManager::TWO_PLAYER:
    case GameManager::MULTI: {
        BallManager* balls = ballManager();
        // The turn clock stands while a ball is in flight, so flight time is not charged to the
        // thrower.
        if (!balls || !balls->isShootingBall())
            setPlayTime(session().playTime() + engine::Time::deltaTime());
        // setPlayTime just above may have passed the turn or ended the match, so the player and
        // isGameOver are read afresh.
        if (gm.gameMode == GameManager::MULTI && session().currentPlayer() == Def::PLAYER_MULTI && !isGameOver)
            takeEnemyMessage();
        break;
    }
    }
}

// Handles at most one message per frame, and only during the opponent's turn. The computer acts
// only while the queue is empty.
void Game::takeEnemyMessage()
{
    GameManager& gm = GameManager::Instance();
    if (gm.multiData.empty()) {
        if (Computer* c = computer())
            c->checkAI();
        return;
    }
    // Taken off the queue before it is examined, so each return below leaves it consumed and a bad
    // message is not met again.
    const std::vector<std::uint8_t> message = std::move(gm.multiData.front());
    gm.multiData.pop_front();
    if (message.empty())
        return;
    if (message[0] == Def::MULTI_DATA) {
        ReplaySystem& record = ReplaySystem::Instance();
        record.resetHitInfo();
        record.resetThrowInfo();
        // The record comes from outside: one the board cannot replay passes the turn as a skip
        // would, rather than leaving a ball that never lands.
        if (const char* fault = ReplaySystem::shotRecordFault(message)) {
            engine::Log::warn("opponent's shot record rejected: ", fault);
            skipEnemyTurn();
            return;
        }
        // The record is read only after shotRecordFault has found nothing wrong with the bytes.
        record.readShotRecord(message);
        // A well-formed record can still name a ball that is not on the rack. The turn is then
        // passed, as for a malformed record.
        if (!record.replay()) {
            engine::Log::warn("opponent's shot record rejected: ball ", record._ballIndex, " is not waiting on its rack");
            record.resetHitInfo();
            skipEnemyTurn();
        }
    } else if (message[0] == Def::MULTI_SKIP) {
        if (message.size() == 1)
            skipEnemyTurn();
        else
            engine::Log::warn("opponent's skip record rejected: ", message.size(), " bytes");
    }
    // Any other kind is dropped.
}

void Game::skipEnemyTurn()
{
    // The ball has to go before the turn changes, because setNextTurn starts with checkGameOver,
    // which asks the balls whether play can continue.
    if (BallManager* balls = ballManager())
        balls->setDisableBall(1);
    setNextTurn(true);
}

// More than a setter: it also enforces the time limits. A stage has one only with the infinity
// ball; the other modes share the turn limit, and going over it costs a ball and passes the turn.
void Game::setPlayTime(float seconds)
{
    session().setPlayTime(seconds);
    GameManager& gm = GameManager::Instance();
    if (gm.gameMode == GameManager::STAGE) {
        if (isInfinityBall && seconds > static_cast<float>(limit()))
            checkGameOver();
        return;
    }
    if (seconds <= Def::TURN_LIMIT_TIME)
        return;
    BallManager* balls = ballManager();
    const int currentPlayer = session().currentPlayer();
    if (currentPlayer == Def::PLAYER_1) {
        if (balls)
            balls->setDisableBall(0);
        // Tells the remote side that the turn was skipped, in the one-byte form that
        // takeEnemyMessage accepts.
        if (gm.gameMode == GameManager::MULTI)
            Adapter::Instance().send(MESSAGE::DATA, std::vector<std::uint8_t>{Def::MULTI_SKIP});
        setNextTurn(true);
    } else if (currentPlayer == Def::PLAYER_2 && gm.gameMode == GameManager::TWO_PLAYER) {
        if (balls)
            balls->setDisableBall(1);
        setNextTurn(true);
    } else if (currentPlayer == Def::PLAYER_MULTI) {
        // The opponent's limit is stretched by ENEMY_TURN_FACTOR, which leaves time for its own
        // skip message to arrive. Once that has run out too, the turn is taken back and the room
        // is left.
        if (seconds <= Def::TURN_LIMIT_TIME * ENEMY_TURN_FACTOR)
            return;
        if (balls)
            balls->setDisableBall(1);
        setNextTurn(true);
        Adapter::Instance().send(MESSAGE::LEFT_ROOM);
    }
}

// The end is checked first, and a finished game keeps its current player. Otherwise any other
// player hands over to player 1, and player 1 hands over to the second side that the mode has, if
// it has one.
void Game::setNextTurn(bool isTimeUp)
{
    checkGameOver();
    if (isGameOver)
        return;
    SoundManager::PlaySound(_soundTurnOver, 1.0f);
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    GameSession& s = session();
    if (s.currentPlayer() != Def::PLAYER_1)
        s.setCurrentPlayer(Def::PLAYER_1);
    else if (mode == GameManager::TWO_PLAYER)
        s.setCurrentPlayer(Def::PLAYER_2);
    else if (mode == GameManager::MULTI)
        s.setCurrentPlayer(Def::PLAYER_MULTI);
    session().setShoot(false);
    showPopup(isTimeUp ? UIScreens::POPUP_TIMEUP : UIScreens::POPUP_TURN_ALERT);
    // This call comes back into setPlayTime, but a clock at zero is under the turn limit, so it
    // cannot pass the turn a second time.
    setPlayTime(0.0f);
    // Reads the player after the switch above, so the rack shown belongs to the side that is now
    // to throw.
    if (BallManager* balls = ballManager())
        balls->setPlayer(s.currentPlayer() != Def::PLAYER_1 ? 1 : 0);
}

void Game::checkGameOver()
{
    // A cleared challenge step stays open until its popup loads the next one; every later check
    // (a spent ball's timer, a can rolling off) would otherwise pay the leftover balls again.
    if (isGameOverPopup || !isIngame || _isChallengeCleared)
        return;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    // Clearing is tested before running out of balls, so a last ball that finishes the level wins
    // it.
    if (checkClear()) {
        if (mode == GameManager::CHALLENGE) {
            _isChallengeCleared = true;
            showPopup(UIScreens::POPUP_CHALLENGE_CLEAR);
            // Has to come before announceEnd, whose result copies the score.
            if (BallManager* balls = ballManager())
                balls->setChallengeScore();
            announceEnd(GameResult::CHALLENGE_CLEARED, UIScreens::POPUP_CHALLENGE_CLEAR);
        } else {
            isGameOver = true;
            isGameOverPopup = true;
            // isWin and the flags are set before makeResult, which copies isWin. record follows at
            // once because it fills in askReview, which the recorder and the listeners receive
            // with the result.
            isWin = Def::WIN;
            _result = makeResult(GameResult::CLEARED, UIScreens::POPUP_GAMEOVER);
            record();
            showPopup(UIScreens::POPUP_GAMEOVER);
            GameRecorder::Instance().ended(_result);
            gameEnded.invoke(_result);
        }
        return;
    }
    // Also false once isGameOver is set, which is how a match decided elsewhere passes on to the
    // ending below.
    if (checkPlayAble())
        return;
    // In a stage or challenge this ending is provisional: the continue popup leads either to
    // continueGame, which reopens play, or to declineContinue, which makes it final.
    GameResult::Ending ending = GameResult::OUT_OF_PLAY;
    const char* popup = UIScreens::POPUP_CONTINUE;
    if (mode == GameManager::STAGE || mode == GameManager::CHALLENGE) {
        isWin = Def::LOSE;
    } else {
        // In MULTI the bridge may already have decided the result (resignation, finish).
        if (!(mode == GameManager::MULTI && isGameOver))
            isWin = session().score() > session().enemyScore() ? Def::WIN
                    : session().score() == session().enemyScore() ? Def::DRAW
                                                                  : Def::LOSE;
        ending = GameResult::MATCH_OVER;
        popup = UIScreens::POPUP_GAMEOVER;
    }
    _result = makeResult(ending, popup);
    record();
    showPopup(popup);
    isGameOverPopup = true;
    isGameOver = true;
    GameRecorder::Instance().ended(_result);
    gameEnded.invoke(_result);
}

// Replaces the provisional result with a final one, which in a challenge carries the reward. The
// recorder and the gameEnded listeners are not told again.
void Game::declineContinue()
{
    _result = makeResult(GameResult::GAME_OVER, UIScreens::POPUP_GAMEOVER);
    record();
}

// Ends the game from outside checkGameOver, without a popup, a recorder entry or a gameEnded call.
// For MATCH_OVER the caller must set isWin beforehand, since the result and its payout depend on
// it.
void Game::endAs(GameResult::Ending ending)
{
    // A match's winner is the caller's to decide; a stage level is won by clearing it.
    if (ending != GameResult::MATCH_OVER)
        isWin = ending == GameResult::CLEARED ? Def::WIN : Def::LOSE;
    isGameOver = isGameOverPopup = true;
    _result = makeResult(ending, UIScreens::POPUP_GAMEOVER);
    record();
}

// Perfect hits and unused throws raise the grade. With limit 10, 2 perfect hits and 5 throws the
// value is 7; shares of 0.8 and 0.5 ask for 8 and 5, which gives two stars. The lowest grade is
// one star.
int Game::stars(float x3, float x2, int limit, int perfectHits, int thrown)
{
    const float v = static_cast<float>(perfectHits + limit - thrown);
    const float l = static_cast<float>(limit);
    return v >= x3 * l ? 3 : v >= x2 * l ? 2 : 1;
}

// A bet of 100 returns 200 on a win, 400 on a win in an event, 100 on a draw and nothing on a
// loss.
int Game::matchPayout(int isWin, int bettingPrice, bool isEventBetting)
{
    if (isWin > 0)
        return bettingPrice * (isEventBetting ? 4 : 2);
    return isWin == 0 ? bettingPrice : 0;
}

// Takes a snapshot of the game as it stands and works out stars and reward, but pays nothing;
// record does that. Score and isWin must be settled before the call.
GameResult Game::makeResult(GameResult::Ending ending, const char* popup)
{
    // The two enums must agree value for value, because the mode is copied across without a
    // translation.
    static_assert(GameResult::STAGE == GameManager::STAGE && GameResult::CHALLENGE == GameManager::CHALLENGE &&
                  GameResult::TWO_PLAYER == GameManager::TWO_PLAYER && GameResult::MULTI == GameManager::MULTI);
    GameResult r;
    r.ending = ending;
    r.mode = GameManager::Instance().gameMode;
    r.level = PlayerInfo::Instance().level;
    r.score = session().score();
    r.enemyScore = session().enemyScore();
    r.isWin = isWin;
    r.won = ending == GameResult::CLEARED || ending == GameResult::CHALLENGE_CLEARED ||
            (ending == GameResult::MATCH_OVER && isWin == Def::WIN);
    r.popup = popup;
    r.limit = limit();
    if (BallManager* balls = ballManager()) {
        r.shots = balls->shootBallCount;
        r.hits = balls->hitCount;
        r.perfectHits = balls->perfectHitCount;
    }
    const LevelLoader* loader = levelLoader();
    // A custom name counts only in a stage, so one still held by the loader cannot mark a match as
    // custom.
    if (loader && !loader->customName().empty() && r.mode == GameResult::STAGE)
        r.custom = loader->customName();
    if (ending == GameResult::CLEARED && !r.custom.empty()) {
        // A player's level grades by its own thresholds and pays nothing: gold is the ladder's.
        r.cleared = true;
        r.stars = customStars(loader->_star3, loader->_star2, r.limit, r.perfectHits, r.shots);
    } else if (ending == GameResult::CLEARED) {
        r.cleared = true;
        // A level with no usable row gets infinite thresholds, which no value reaches, so it is
        // graded one star.
        const glm::vec2 x = getStarData(r.level);
        r.stars = stars(x.x, x.y, r.limit, r.perfectHits, r.shots);
        r.reward = STAGE_REWARD[r.stars];
    } else if (ending == GameResult::GAME_OVER && r.mode == GameResult::CHALLENGE) {
        // A challenge pays its score in gold.
        r.reward = r.score;
    } else if (ending == GameResult::MATCH_OVER && r.mode == GameResult::MULTI) {
        r.reward = matchPayout(isWin, bettingPrice, isEventBetting);
    }
    return r;
}

// Applies the result to the profile and keeps the answer on whether to ask for a review.
void Game::record()
{
    // A replay being watched earns nothing: its game was recorded when it was played.
    if (ReplayPlayer::Instance().inGame())
        return;
    _result.askReview = PlayerInfo::Instance().applyResult(_result);
}

// Announces a result without recording it, so a cleared challenge step changes nothing in the
// profile; the challenge is paid when it ends.
void Game::announceEnd(GameResult::Ending ending, const char* popup)
{
    _result = makeResult(ending, popup);
    GameRecorder::Instance().ended(_result);
    gameEnded.invoke(_result);
}

// Two-sided modes have no clear and end only when play runs out or the match is decided. Can and
// fruit levels need an empty field, and fruit levels also need their three counters at zero; the
// remaining types need the score. Without an obstacle field, a can or fruit level is not clear.
bool Game::checkClear()
{
    GameManager& gm = GameManager::Instance();
    if (gm.gameMode != GameManager::STAGE && gm.gameMode != GameManager::CHALLENGE)
        return false;
    ObstacleField* obstacles = getObstacleManager();
    switch (gm.gameType) {
    case GameManager::CAN:
        return obstacles && !obstacles->isLeftObstacle();
    case GameManager::FRUITS:
        return session().missionFruitB == 0 && session().missionFruitM == 0 && session().missionFruitS == 0 && obstacles &&
               !obstacles->isLeftObstacle();
    case GameManager::PANEL:
    case GameManager::PLATE:
    case GameManager::RTARGET:
    case GameManager::PARASUIT:
    case GameManager::HTARGET:
    case GameManager::DRUM:
        return session().score() >= missionValue();
    default:
        return false;
    }
}

bool Game::checkPlayAble()
{
    if (isGameOver)
        return false;
    // Allows half a second over: with a limit of 30, setPlayTime starts asking after 30, but the
    // game ends only after 30.5.
    if (isInfinityBall)
        return session().playTime() <= static_cast<float>(limit()) + 0.5f;
    BallManager* balls = ballManager();
    return balls && balls->isPlayAble();
}

void Game::continueGame()
{
    GameRecorder::Instance().itemUsed(ReplayFile::CONTINUE, session().currentPlayer());
    SoundManager::PlaySound(_soundContinue, 1.0f);
    LevelLoader* m = levelLoader();
    if (isInfinityBall) {
        // Winds the clock back to the old limit before that limit grows. At 30.6 seconds with
        // limit 30 the clock returns to 30 and the limit becomes 35, which gives a full five
        // seconds.
        if (session().playTime() > static_cast<float>(limit()))
            setPlayTime(static_cast<float>(limit()));
        if (m)
            m->_limit += 5;
    } else {
        // The limit grows by the same two as the balls, because stars counts throws against it.
        if (BallManager* balls = ballManager())
            balls->setBall(0, 2);
        if (m)
            m->_limit += 2;
    }
    // Cleared together: isGameOver stops update, and isGameOverPopup would keep checkGameOver from
    // finding the next end.
    isGameOverPopup = false;
    isGameOver = false;
    session().setContinueCount(session().continueCount() + 1);
}

void Game::itemFireball()
{
    GameRecorder::Instance().itemUsed(ReplayFile::FIREBALL, session().currentPlayer());
    session().setFireball(true);
    SoundManager::PlaySound(_soundFireballUse, 1.0f);
    if (BallManager* balls = ballManager())
        balls->setFireballEffect(session().currentPlayer(), true);
}

void Game::itemFreeze()
{
    GameRecorder::Instance().itemUsed(ReplayFile::FREEZE, session().currentPlayer());
    // Stops the timer of an earlier freeze, which would otherwise end this one too soon. A second
    // use therefore starts the full time again and does not add to it.
    stopRoutine(_freezeRoutine);
    session().setFreeze(true);
    SoundManager::PlaySound(_soundFreezeUse, 1.0f);
    _freezeRoutine = startRoutine(freezeTimer());
}

// A coroutine that sleeps until the freeze is over; its handle is kept in _freezeRoutine so that
// it can be stopped.
engine::Routine Game::freezeTimer()
{
    co_await engine::waitSeconds(FREEZE_SECONDS);
    session().setFreeze(false);
}

// Prepares the state for a new level or table. Between challenge steps the scores and the continue
// count carry over; any other start sets them to zero.
void Game::resetData(bool isChallenge)
{
    isGameOverPopup = false;
    isGameOver = false;
    session().setShoot(false);
    _isChallengeCleared = false;
    setPlayTime(0.0f);
    if (!isChallenge) {
        session().setScores(0, 0);
        session().setContinueCount(0);
    }
    if (BallManager* balls = ballManager())
        balls->reset(isChallenge);
    // Stops routines still running from the previous level, so they do not act on the new one.
    if (LevelLoader* m = levelLoader())
        m->stopAllRoutines();
}

void Game::reset()
{
    if (LevelLoader* m = levelLoader())
        m->reload(PlayerInfo::Instance().level);
}

int Game::getCanCount()
{
    ObstacleField* obstacles = getObstacleManager();
    return obstacles ? obstacles->targetCount() : 0;
}

// What is still to be done: cans standing, fruits left, or points missing from the mission value.
int Game::getTargetCount()
{
    int n = 0;
    switch (GameManager::Instance().gameType) {
    case GameManager::CAN:
        n = getCanCount();
        break;
    case GameManager::FRUITS: {
        ObstacleField* obstacles = getObstacleManager();
        n = session().missionFruitB + session().missionFruitM + session().missionFruitS + (obstacles ? obstacles->getLeftFruitsCount() : 0);
        break;
    }
    default:
        n = missionValue() - session().score();
        break;
    }
    // The score can pass the mission value: 60 points against 50 would give -10, and is returned
    // as 0.
    return std::max(0, n);
}

// Finds a level's two star thresholds in a comma-separated table, where the row's position gives
// the level. A row "7,80,50" yields 0.8 and 0.5. Infinity stands for a threshold that cannot be
// reached, returned when the row is missing, short or unreadable.
glm::vec2 Game::getStarData(int level)
{
    if (!_starDataLoaded) {
        _starData = engine::Resources::loadText(STAR_DATA, engine::ReadLimit::TABLE).value_or("");
        // Set even when loading failed, so a missing table is not looked up again for each result.
        _starDataLoaded = true;
    }
    constexpr float NEVER = std::numeric_limits<float>::infinity();
    std::istringstream lines(_starData);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Lines that end in CR LF keep the CR after getline, which would stop a blank line from
        // being seen as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The empty test comes first so that blank lines do not advance the row number; the first
        // row with text is level 1.
        if (line.empty() || ++number != level)
            continue;
        std::istringstream fields(line);
        std::string field;
        float values[3] = {0, 0, 0};
        int i = 0;
        for (; i < 3 && std::getline(fields, field, ','); ++i) {
            try {
                values[i] = std::stof(field);
            } catch (...) {
                // The first column is not used in the result, so text in it is accepted; the two
                // thresholds must be numbers.
                if (i > 0)
                    return {NEVER, NEVER};
            }
        }
        if (i < 3)
            return {NEVER, NEVER};
        return {values[1] * 0.01f, values[2] * 0.01f};
    }
    return {NEVER, NEVER};
}

// Tells this game's own listeners first and then the shared screen requests, with the same popup
// name.
void Game::showPopup(const std::string& name)
{
    popupRequested.invoke(name);
    ScreenRequests::openPopup().invoke(name);
}
