#pragma once
#include "engine/platform/NotBuiltYet.h"
#include "targets/Obstacle.h"

// A falling parachutist carrying a bomb; created by the timed spawner. Its fall, its bomb and its
// hits are not built yet: one is placed and stands where the spawner put it.
class Parasuit : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        engine::notBuiltYet("Parasuit fall, bomb and hits");
    }
};
