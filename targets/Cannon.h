#pragma once
#include <vector>

#include "engine/time/Routine.h"

#include "targets/Fruits.h"
#include "targets/Obstacle.h"

// Launches fruit (entries 0-1 big, 2-3 middle, 4-5 small) or, as a bomb launcher, its one bomb,
// straight up out of its mouth (its own origin) and catches it again below.
class Cannon : public Obstacle {
public:
    // Normal waits a fixed time before each launch; NextFruits draws the wait once per new fruit;
    // EveryTime draws it again before every launch.
    enum CannonType { Normal, NextFruits, EveryTime };

    // The barrel stands below the mouth, tall enough that a projectile caught under the mouth is
    // still clear of the ground.
    static constexpr float HEIGHT = 1.0f, WIDTH = 1.0f;
    static constexpr float FRUIT_RADIUS[6] = {0.45f, 0.45f, 0.37f, 0.37f, 0.3f, 0.3f};
    static constexpr float BOMB_RADIUS = 0.35f;

    // The shortest drawn wait.
    static constexpr float MIN_WAIT = 0.2f;

    // What the level's three values give a projectile. A level file can hold anything: values
    // that are not finite take the template's 1, the rest are clamped into what can be played
    // (a fruit that rises out of sight, never falls back or waits for minutes is no level).
    struct Launch {
        float power = 1.0f; // launch speed, upwards
        float speed = 1.0f; // speed factor of the fall
        float wait = 1.0f;  // seconds before a launch; the upper end of a drawn wait
    };
    static constexpr float POWER_FACTOR_MIN = 0.5f, POWER_FACTOR_MAX = 16.0f;
    static constexpr float SPEED_FACTOR_MIN = 0.25f, SPEED_FACTOR_MAX = 4.0f;
    static constexpr float WAIT_MAX = 30.0f;
    static Launch launchOf(float powerFactor, float speedFactor, float wait);

    void reset() override;

    // Loads a fruit of size class `type` (0 big, 1 middle, 2 small); any other value empties it.
    void setFruits(int type);
    // Re-arms the bomb with the fixed wait; one in flight flies on.
    void setBomb();
    // A projectile is back below the mouth: an EveryTime launcher draws its next wait.
    void checkCannonType(Fruits& fruits);

    // A ball struck the loaded fruit: it goes at the end of the step, and the stock fills every idle
    // launcher.
    void fruitTaken(Fruits& fruits);

    // The projectile now in use: the loaded fruit, the bomb, or null.
    Fruits* current() const;

    std::vector<engine::Ref<Fruits>> _fruits;
    CannonType _type = Normal;
    int _selectFruits = -1;
    bool _isBomb = false;

private:
    void arm(Fruits& fruits, bool drawWait);
    engine::Routine takeAfterStep(engine::Ref<Fruits> fruits);
};
