#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

#include "core/GameManager.h"
#include "core/GameSession.h"
#include "profile/GameResult.h"

class BallManager;
class Computer;
class LevelLoader;
class MultiBoard;
class ObstacleField;

// The play controller of the game scene: it starts a game, runs the play clock and the turns, and
// decides when a level is cleared or a game is over, computing its result for the profile and the
// results screens. The state of the game being played is its session's. It draws nothing.
class Game : public engine::Component {
public:
    static constexpr float FREEZE_SECONDS = 5.0f;
    // The online opponent's device may lag; its turn is allowed twice the limit.
    static constexpr float ENEMY_TURN_FACTOR = 2.0f;
    static constexpr const char* STAR_DATA = "Data/StarData";

    // The one in the scene, or null.
    static Game* Instance();

    // Loads the game scene and starts stage `level` in it: how the window, the bot and the
    // tests begin a stage. Null when the scene or the level is missing.
    static Game* startStage(int level);
    // The same for a level a player made, NAME in `folder`; it plays as a stage level and its
    // stars are kept under its name. Null when the scene is missing or the level does not load.
    static Game* startCustom(const std::string& folder, const std::string& name);
    // Stars of a result on a player's level: its file's own thresholds, percent of the limit,
    // which proving it sets.
    static int customStars(int star3, int star2, int limit, int perfectHits, int thrown);
    // Loads the game scene and starts a game of two players on this device (TWO_PLAYER): three
    // balls a side, the first player to throw, a freshly dealt board. Null without the scene.
    static Game* startTwoPlayer();
    // Loads the game scene and starts a MULTI match against the computer opponent of strength
    // `level` (0..4) on a newly drawn board; who throws first is drawn. Null without the scene.
    static Game* startComputerMatch(int level);

    // The table of a two-player game in the loaded scene, as a new game and a retry set it.
    void setUpTwoPlayer();
    // The table of a MULTI match in the loaded scene on the board of GameManager::panelNumList,
    // `firstPlayer` (PLAYER_1 or PLAYER_MULTI) to throw first. The match start of the online
    // layer has already set the opponent's country and ball design.
    void setUpMatch(int firstPlayer);
    // The same against the computer opponent of strength `level`: who starts is drawn.
    void setUpComputerMatch(int level);

    void awake() override;
    void update() override;

    engine::Ref<BallManager> _ballManager;
    engine::Ref<ObstacleField> obstacleManager;
    engine::Ref<LevelLoader> _levelLoader;
    engine::Ref<Computer> _computer;
    BallManager* ballManager();
    ObstacleField* getObstacleManager();
    LevelLoader* levelLoader();
    Computer* computer();

    // The board of the two-sided games; null in the other modes.
    engine::Ref<engine::Component> _multiPanel;
    MultiBoard* multiPanel() const;
    // `board` must carry a MultiBoard.
    void setMultiPanel(engine::Component* board);
    // The opponent's replayed ball has reached the board or something on it.
    void opponentBallArrived();

    engine::AudioClipPtr _soundFireballUse, _soundFreezeUse, _soundContinue, _soundTurnOver;

    // The state of the game being played; it sits on this object.
    GameSession& session();

    bool isInfinityBall = false;
    bool isGameOverPopup = false;
    bool isGameOver = false;
    bool isIngame = false;
    int isWin = 0;
    bool isMultiEvent = false;
    bool isEventBetting = false;
    int bettingPrice = 0;

    bool isMyTurn() { return session().isMyTurn(); }
    // The current CHALLENGE step is cleared and waits for the next one to load.
    bool isChallengeCleared() const { return _isChallengeCleared; }

    float playTime() { return session().playTime(); }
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
    // Gold for a cleared stage level by its stars.
    static constexpr int STAGE_REWARD[4] = {0, 10, 20, 50};
    // Stars for perfect hits, the level's limit and balls thrown, with the thresholds (x3, x2).
    static int stars(float x3, float x2, int limit, int perfectHits, int thrown);
    // Gold paid for a match result on a stake (twice it for a win, four times in an event match).
    static int matchPayout(int isWin, int bettingPrice, bool isEventBetting);

    // The result of the game that ended last, as the profile recorded it.
    const GameResult& result() const { return _result; }
    // The player turned the continue down: the stage or the challenge ends as it stands.
    void declineContinue();
    // Ends the game now as `ending` (CLEARED or GAME_OVER) and records its result, as the rules
    // would: for a picture of a results popup taken without playing the level out.
    void endAs(GameResult::Ending ending);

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
    // The opponent's replayed ball reached the board, after the board applied the record.
    engine::Delegate<> multiPanelHit;

private:
    void showPopup(const std::string& name);
    GameResult makeResult(GameResult::Ending ending, const char* popup);
    // The profile records the result (what it keeps of it) before the result's popup opens.
    void record();
    void announceEnd(GameResult::Ending ending, const char* popup);
    void takeEnemyMessage();
    // The opponent's turn ends without a throw, as its own time-out would end it.
    void skipEnemyTurn();
    // Clears the table for a two-sided game and lays it out: balls, rack, scenery, board.
    void layOutTable(int firstPlayer);
    engine::Routine freezeTimer();

    engine::Ref<GameSession> _session;
    GameResult _result;
    // The current challenge step has been cleared and paid; the next step's load clears it.
    bool _isChallengeCleared = false;
    std::string _starData;
    bool _starDataLoaded = false;
    engine::RoutineHandle _freezeRoutine;
};
