#pragma once
#include <vector>

#include "engine/platform/NotBuiltYet.h"
#include "targets/Fruits.h"
#include "targets/Obstacle.h"

// Launches fruit (entries 0-1 big, 2-3 middle, 4-5 small) or, as a bomb launcher, its one bomb.
class Cannon : public Obstacle {
public:
    enum CannonType { Normal, NextFruits, EveryTime };

    // Loads a fruit of size class `type` (0 big, 1 middle, 2 small); any other value empties it.
    void setFruits(int type);
    // Re-arms the bomb; its timing comes with the cannons.
    void setBomb() { engine::notBuiltYet("Cannon::setBomb"); }

    std::vector<engine::Ref<Fruits>> _fruits;
    CannonType _type = Normal;
    int _selectFruits = -1;
    bool _isBomb = false;
};
