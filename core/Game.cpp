#include "core/Game.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/BallManager.h"
#include "core/Computer.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/MultiBoard.h"
#include "core/ObstacleField.h"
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

template <class T>
T* cachedSceneObject(engine::Ref<T>& ref)
{
    if (!ref)
        ref = engine::findObjectOfType<T>(true);
    return ref.get();
}

} // namespace

Game* Game::Instance() { return engine::sceneInstance<Game>(); }

Game* Game::startStage(int level)
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return nullptr;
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
    game->setUpComputerMatch(level);
    game->isIngame = true;
    return game;
}

void Game::setUpTwoPlayer()
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    layOutTable(Def::PLAYER_1);
}

void Game::setUpMatch(int firstPlayer)
{
    GameManager& gm = GameManager::Instance();
    gm.gameMode = GameManager::MULTI;
    gm.isComputer = false;
    gm.startPlayer = firstPlayer;
    layOutTable(firstPlayer);
    gm.isMatching = true;
}

void Game::setUpComputerMatch(int level)
{
    GameManager& gm = GameManager::Instance();
    gm.gameMode = GameManager::MULTI;
    gm.isComputer = true;
    gm.isEnemyLeft = true;
    gm.setRandomAI();
    const int first = engine::Random::range(0, 1) == 0 ? Def::PLAYER_1 : Def::PLAYER_MULTI;
    gm.startPlayer = first;
    gm.enemyBallType = engine::Random::range(0, Def::BALL_PRODUCT_COUNT - 1);
    if (Computer* c = computer()) {
        c->_level = level;
        c->_throwTime = -1.0f;
    }
    layOutTable(first);
    gm.isMatching = true;
}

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
    currentPlayer = firstPlayer;
    if (balls) {
        balls->setBall(0, 3);
        balls->setBall(1, 3);
        balls->setPlayer(firstPlayer != Def::PLAYER_1 ? 1 : 0);
    }
    if (loader) {
        loader->setTheme(GameManager::PANEL);
        loader->setGround(GameManager::PANEL);
    }
    _multiPanel.reset();
    if (ObstacleField* field = getObstacleManager()) {
        engine::GameObject* board = field->createObstacle(ObstacleTypes::MULTI_PANEL, {0.0f, 1.0f, 13.0f}, glm::vec3(0.0f),
                                                          glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, 0.0f, 0.0f);
        if (board) {
            for (engine::Component* c : board->getComponents<engine::Component>()) {
                if (dynamic_cast<MultiBoard*>(c))
                    setMultiPanel(c);
            }
        }
    }
}

MultiBoard* Game::multiPanel() const
{
    engine::Component* c = _multiPanel.get();
    if (!c || c->gameObject().isDestroyPending())
        return nullptr;
    return dynamic_cast<MultiBoard*>(c);
}

void Game::setMultiPanel(engine::Component* board) { _multiPanel = board; }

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
        if (!isFreeze)
            setPlayTime(_playTime + engine::Time::deltaTime());
        break;
    case GameManager::CHALLENGE:
        break;
    case GameManager::TWO_PLAYER:
    case GameManager::MULTI: {
        BallManager* balls = ballManager();
        if (!balls || !balls->isShootingBall())
            setPlayTime(_playTime + engine::Time::deltaTime());
        if (gm.gameMode == GameManager::MULTI && currentPlayer == Def::PLAYER_MULTI && !isGameOver)
            takeEnemyMessage();
        break;
    }
    }
}

void Game::takeEnemyMessage()
{
    GameManager& gm = GameManager::Instance();
    if (gm.multiData.empty()) {
        if (Computer* c = computer())
            c->checkAI();
        return;
    }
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
        record.readShotRecord(message);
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
    if (BallManager* balls = ballManager())
        balls->setDisableBall(1);
    setNextTurn(true);
}

void Game::setPlayTime(float seconds)
{
    _playTime = seconds;
    GameManager& gm = GameManager::Instance();
    if (gm.gameMode == GameManager::STAGE) {
        if (isInfinityBall && seconds > static_cast<float>(limit()))
            checkGameOver();
        return;
    }
    if (seconds <= Def::TURN_LIMIT_TIME)
        return;
    BallManager* balls = ballManager();
    if (currentPlayer == Def::PLAYER_1) {
        if (balls)
            balls->setDisableBall(0);
        if (gm.gameMode == GameManager::MULTI)
            Adapter::Instance().send(MESSAGE::DATA, std::vector<std::uint8_t>{Def::MULTI_SKIP});
        setNextTurn(true);
    } else if (currentPlayer == Def::PLAYER_2 && gm.gameMode == GameManager::TWO_PLAYER) {
        if (balls)
            balls->setDisableBall(1);
        setNextTurn(true);
    } else if (currentPlayer == Def::PLAYER_MULTI) {
        if (seconds <= Def::TURN_LIMIT_TIME * ENEMY_TURN_FACTOR)
            return;
        if (balls)
            balls->setDisableBall(1);
        setNextTurn(true);
        Adapter::Instance().send(MESSAGE::LEFT_ROOM);
    }
}

void Game::setNextTurn(bool isTimeUp)
{
    checkGameOver();
    if (isGameOver)
        return;
    SoundManager::PlaySound(_soundTurnOver, 1.0f);
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    if (currentPlayer != Def::PLAYER_1)
        currentPlayer = Def::PLAYER_1;
    else if (mode == GameManager::TWO_PLAYER)
        currentPlayer = Def::PLAYER_2;
    else if (mode == GameManager::MULTI)
        currentPlayer = Def::PLAYER_MULTI;
    isShoot = false;
    showPopup(isTimeUp ? UIScreens::POPUP_TIMEUP : UIScreens::POPUP_TURN_ALERT);
    setPlayTime(0.0f);
    if (BallManager* balls = ballManager())
        balls->setPlayer(currentPlayer != Def::PLAYER_1 ? 1 : 0);
}

void Game::checkGameOver()
{
    // A cleared challenge step stays open until its popup loads the next one; every later check
    // (a spent ball's timer, a can rolling off) would otherwise pay the leftover balls again.
    if (isGameOverPopup || !isIngame || _isChallengeCleared)
        return;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    if (checkClear()) {
        if (mode == GameManager::CHALLENGE) {
            _isChallengeCleared = true;
            showPopup(UIScreens::POPUP_CHALLENGE_CLEAR);
            if (BallManager* balls = ballManager())
                balls->setChallengeScore();
            announceEnd(GameResult::CHALLENGE_CLEARED, UIScreens::POPUP_CHALLENGE_CLEAR);
        } else {
            isGameOver = true;
            isGameOverPopup = true;
            isWin = Def::WIN;
            showPopup(UIScreens::POPUP_GAMEOVER);
            announceEnd(GameResult::CLEARED, UIScreens::POPUP_GAMEOVER);
        }
        return;
    }
    if (checkPlayAble())
        return;
    GameResult::Ending ending = GameResult::OUT_OF_PLAY;
    const char* popup = UIScreens::POPUP_CONTINUE;
    if (mode == GameManager::STAGE || mode == GameManager::CHALLENGE) {
        isWin = Def::LOSE;
    } else {
        // In MULTI the bridge may already have decided the result (resignation, finish).
        if (!(mode == GameManager::MULTI && isGameOver))
            isWin = score > enemyScore ? Def::WIN : score == enemyScore ? Def::DRAW : Def::LOSE;
        ending = GameResult::MATCH_OVER;
        popup = UIScreens::POPUP_GAMEOVER;
    }
    showPopup(popup);
    isGameOverPopup = true;
    isGameOver = true;
    announceEnd(ending, popup);
}

void Game::announceEnd(GameResult::Ending ending, const char* popup)
{
    GameResult r;
    r.ending = ending;
    r.mode = GameManager::Instance().gameMode;
    r.level = PlayerInfo::Instance().level;
    r.score = score;
    r.enemyScore = enemyScore;
    r.isWin = isWin;
    r.won = ending == GameResult::CLEARED || ending == GameResult::CHALLENGE_CLEARED ||
            (ending == GameResult::MATCH_OVER && isWin == Def::WIN);
    r.popup = popup;
    gameEnded.invoke(r);
}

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
        return missionFruitB == 0 && missionFruitM == 0 && missionFruitS == 0 && obstacles &&
               !obstacles->isLeftObstacle();
    case GameManager::PANEL:
    case GameManager::PLATE:
    case GameManager::RTARGET:
    case GameManager::PARASUIT:
    case GameManager::HTARGET:
    case GameManager::DRUM:
        return score >= missionValue();
    default:
        return false;
    }
}

bool Game::checkPlayAble()
{
    if (isGameOver)
        return false;
    if (isInfinityBall)
        return _playTime <= static_cast<float>(limit()) + 0.5f;
    BallManager* balls = ballManager();
    return balls && balls->isPlayAble();
}

void Game::continueGame()
{
    SoundManager::PlaySound(_soundContinue, 1.0f);
    LevelLoader* m = levelLoader();
    if (isInfinityBall) {
        if (_playTime > static_cast<float>(limit()))
            setPlayTime(static_cast<float>(limit()));
        if (m)
            m->_limit += 5;
    } else {
        if (BallManager* balls = ballManager())
            balls->setBall(0, 2);
        if (m)
            m->_limit += 2;
    }
    isGameOverPopup = false;
    isGameOver = false;
    ++continueCount;
}

void Game::itemFireball()
{
    isFireball = true;
    SoundManager::PlaySound(_soundFireballUse, 1.0f);
    if (BallManager* balls = ballManager())
        balls->setFireballEffect(currentPlayer, true);
}

void Game::itemFreeze()
{
    stopRoutine(_freezeRoutine);
    isFreeze = true;
    SoundManager::PlaySound(_soundFreezeUse, 1.0f);
    _freezeRoutine = startRoutine(freezeTimer());
}

engine::Routine Game::freezeTimer()
{
    co_await engine::waitSeconds(FREEZE_SECONDS);
    isFreeze = false;
}

void Game::resetData(bool isChallenge)
{
    isGameOverPopup = false;
    isGameOver = false;
    isShoot = false;
    _isChallengeCleared = false;
    setPlayTime(0.0f);
    if (!isChallenge) {
        score = 0;
        enemyScore = 0;
        continueCount = 0;
    }
    if (BallManager* balls = ballManager())
        balls->reset(isChallenge);
    if (LevelLoader* m = levelLoader())
        m->stopAllRoutines();
}

void Game::reset()
{
    if (LevelLoader* m = levelLoader())
        m->load(PlayerInfo::Instance().level);
}

int Game::getCanCount()
{
    ObstacleField* obstacles = getObstacleManager();
    return obstacles ? obstacles->targetCount() : 0;
}

int Game::getTargetCount()
{
    int n = 0;
    switch (GameManager::Instance().gameType) {
    case GameManager::CAN:
        n = getCanCount();
        break;
    case GameManager::FRUITS: {
        ObstacleField* obstacles = getObstacleManager();
        n = missionFruitB + missionFruitM + missionFruitS + (obstacles ? obstacles->getLeftFruitsCount() : 0);
        break;
    }
    default:
        n = missionValue() - score;
        break;
    }
    return std::max(0, n);
}

glm::vec2 Game::getStarData(int level)
{
    if (!_starDataLoaded) {
        _starData = engine::Resources::loadText(STAR_DATA, engine::ReadLimit::TABLE).value_or("");
        _starDataLoaded = true;
    }
    constexpr float NEVER = std::numeric_limits<float>::infinity();
    std::istringstream lines(_starData);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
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

void Game::showPopup(const std::string& name)
{
    popupRequested.invoke(name);
    ScreenRequests::openPopup().invoke(name);
}
