#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

#include "core/GameManager.h"

class BallManager;
class Computer;
class Maptool;
class ObstacleField;

// How a game ended, as the play controller announces it.
struct GameResult {
    enum Ending : std::int32_t {
        CLEARED = 0,           // a stage level's goal reached
        CHALLENGE_CLEARED = 1, // a challenge round cleared; the challenge goes on
        OUT_OF_PLAY = 2,       // the balls or the time ran out; a continue is offered
        MATCH_OVER = 3,        // a two-side game decided (isWin says how)
    };
    Ending ending = OUT_OF_PLAY;
    GameManager::GameMode mode = GameManager::STAGE;
    int level = 0;
    int score = 0;
    int enemyScore = 0;
    int isWin = 0;         // Def::WIN, Def::LOSE or Def::DRAW
    bool won = false;      // cleared, or the match won
    const char* popup = ""; // the popup shown for it, one of UIScreens' names
};

// The play controller of the game scene: both sides' scores, whose turn it is, the play clock,
// the crosswind and the two items, and the decision when a level is cleared or over. It draws
// nothing; the HUD reads it and the popups it opens carry the player on.
class Game : public engine::Component {
public:
    static constexpr float FREEZE_SECONDS = 5.0f;
    // The online opponent's device may lag; its turn is allowed twice the limit.
    static constexpr float ENEMY_TURN_FACTOR = 2.0f;
    static constexpr const char* STAR_DATA = "Data/StarData";

    // The one in the scene, or null.
    static Game* Instance();

    // Loads the game scene and starts stage `level` in it: the one way the window, the bot and
    // the tests begin playing. Null when the scene or the level is missing.
    static Game* startStage(int level);

    void awake() override;
    void update() override;

    engine::Ref<BallManager> _ballManager;
    engine::Ref<ObstacleField> obstacleManager;
    engine::Ref<Maptool> _mapTool;
    engine::Ref<Computer> _computer;
    BallManager* ballManager();
    ObstacleField* getObstacleManager();
    Maptool* mapTool();
    Computer* computer();

    engine::AudioClipPtr _soundFireballUse, _soundFreezeUse, _soundContinue, _soundTurnOver;

    bool isInfinityBall = false;
    int missionFruitB = 0;
    int missionFruitM = 0;
    int missionFruitS = 0;
    int score = 0;
    int enemyScore = 0;
    int currentPlayer = 0;
    bool isShoot = false;
    float wind = 0.0f;
    bool isGameOverPopup = false;
    bool isGameOver = false;
    bool isIngame = false;
    int isWin = 0;
    int continueCount = 0;
    bool isMultiEvent = false;
    bool isEventBetting = false;
    int bettingPrice = 0;
    bool isFreeze = false;
    bool isFireball = false;

    bool isMyTurn() const { return currentPlayer == 0; }

    float playTime() const { return _playTime; }
    // Runs the level's time limit and the turn limit.
    void setPlayTime(float seconds);

    void resetData(bool isChallenge);
    void reset();
    void setNextTurn(bool isTimeUp);
    void checkGameOver();
    bool checkClear();
    bool checkPlayAble();
    void continueGame();
    void itemFireball();
    void itemFreeze();
    int getTargetCount();
    int getCanCount();
    // Fractions of the level's limit that earn three and two stars; a level missing from the
    // table gets thresholds no result reaches, so it grades one star.
    glm::vec2 getStarData(int level);
    void setStarData(std::string text) { _starData = std::move(text); _starDataLoaded = true; }

    // The level's limit: balls on counted levels, seconds on timed ones.
    int limit();
    int missionValue();

    // Every popup the controller asks for, by name, before the screen manager opens it.
    engine::Delegate<const std::string&> popupRequested;
    // The end of a game (a cleared challenge round included), after its popup was asked for.
    engine::Delegate<const GameResult&> gameEnded;
    // A ball hit the online board panel during the opponent's turn.
    engine::Delegate<> multiPanelHit;

private:
    void showPopup(const std::string& name);
    void announceEnd(GameResult::Ending ending, const char* popup);
    void takeEnemyMessage();
    engine::Routine freezeTimer();

    float _playTime = 0.0f;
    std::string _starData;
    bool _starDataLoaded = false;
    engine::RoutineHandle _freezeRoutine;
};
