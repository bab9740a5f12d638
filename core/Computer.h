#pragma once
#include "engine/object/Component.h"

// The opponent of a MULTI match when no human plays it. After a short random pause into its turn
// it takes the highest plate or a random one and throws a full-power ball that knocks exactly
// that plate down, through the same throw record a received throw uses. It never misses; its
// strength is how often it takes the highest plate.
class Game;

class Computer : public engine::Component {
public:
    static constexpr float MIN_PAUSE = 0.5f;
    static constexpr float MAX_PAUSE = 3.0f;
    static constexpr int POWER = 5;

    // Whether strength `level` takes the highest plate with `ballsLeft` balls still waiting.
    static bool takesHighest(int level, int ballsLeft);

    // Every frame of the opponent's turn while no received throw waits.
    void checkAI();
    void setHighTarget();
    void setRandomTarget();

    int _level = 0;
    float _throwTime = -1.0f;

private:
    // The play controller beside the computer on the game's object.
    Game* game();
    engine::Ref<Game> _game;
    void throwAt(int plateIndex);
};
