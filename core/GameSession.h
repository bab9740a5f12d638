#pragma once
#include "core/ObstacleType.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/Object.h"

class Game;

// A hit as the target that took it reports it: what was hit, what it is worth and to whom.
struct Hit {
    static constexpr int MINE = 0;   // this device's player (or the first of two on it)
    static constexpr int THEIRS = 1; // the opponent
    ObstacleType kind = ObstacleTypes::CAN;
    int points = 1;
    int side = MINE;
    // The hit may decide the game: the play controller checks for its end after it is counted.
    bool mayEnd = true;
};

// The state of the game being played: both sides' scores, whose turn it is, the play clock, the
// crosswind, the two items and the fruits still owed. It lives beside the play controller (`Game`)
// on the game's object; the level's obstacles and balls are handed it when they are made. Every
// change is announced once, so the HUD follows without polling.
class GameSession : public engine::Component {
public:
    // The play controller on the same object; null while the object is being torn down.
    Game* game();

    // Counts a hit and announces it; with `mayEnd` the controller then checks for the game's end.
    void reportHit(const Hit& hit);
    // Something that may decide the game happened without a score (a target fell out of play).
    void checkGameOver();

    int score() const { return _score; }
    int enemyScore() const { return _enemyScore; }
    void setScores(int mine, int theirs);
    // The side of the player whose turn it is, as a hit on a shared board is credited.
    int turnSide() const { return isMyTurn() ? Hit::MINE : Hit::THEIRS; }

    // Def::PLAYER_1, PLAYER_2 or PLAYER_MULTI.
    int currentPlayer() const { return _currentPlayer; }
    bool isMyTurn() const { return _currentPlayer == 0; }
    void setCurrentPlayer(int player);

    // The player on turn has thrown; a two-sided turn allows one throw.
    bool isShoot() const { return _isShoot; }
    void setShoot(bool thrown) { _isShoot = thrown; }

    // Seconds into the level (stage) or into the current turn (two-sided games).
    float playTime() const { return _playTime; }
    void setPlayTime(float seconds);

    float wind() const { return _wind; }
    void setWind(float wind) { _wind = wind; }

    bool isFreeze() const { return _isFreeze; }
    bool isFireball() const { return _isFireball; }
    void setFreeze(bool on) { _isFreeze = on; }
    void setFireball(bool on) { _isFireball = on; }

    int continueCount() const { return _continueCount; }
    void setContinueCount(int n) { _continueCount = n; }

    // The fruits of a fruit level still to be caught, big, middle and small.
    int missionFruitB = 0;
    int missionFruitM = 0;
    int missionFruitS = 0;

    // Both sides' scores, after every change.
    engine::Delegate<int, int> scoreChanged;
    // The player now on turn.
    engine::Delegate<int> turnChanged;
    // The play clock, every time it moves.
    engine::Delegate<float> clockChanged;
    // Every reported hit, after it was counted.
    engine::Delegate<const Hit&> hitReported;

private:
    engine::Ref<Game> _game;
    int _score = 0;
    int _enemyScore = 0;
    int _currentPlayer = 0;
    bool _isShoot = false;
    float _playTime = 0.0f;
    float _wind = 0.0f;
    bool _isFreeze = false;
    bool _isFireball = false;
    int _continueCount = 0;
};
