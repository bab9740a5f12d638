#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"

class ObstacleManager;

// The play controller of the game scene. Only what the level loader and the obstacles use exists
// so far; the clock, turns and end-of-game rules come with the play loop.
class Game : public engine::Component {
public:
    // The one in the scene, or null.
    static Game* Instance();

    float wind = 0.0f;
    int missionFruitB = 0;
    int missionFruitM = 0;
    int missionFruitS = 0;
    bool isInfinityBall = false;
    bool isFreeze = false;
    engine::Ref<ObstacleManager> obstacleManager;

    float playTime() const { return _playTime; }
    void setPlayTime(float seconds) { _playTime = seconds; }

    // Clears the per-level state before a level is built.
    void resetData(bool isChallenge);

private:
    float _playTime = 0.0f;
};
