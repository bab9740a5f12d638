#pragma once
#include "engine/platform/NotBuiltYet.h"
#include "targets/Obstacle.h"

// A falling drum; created by the timed spawner. Its fall factor and its hits are not built yet.
class Drum : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        engine::notBuiltYet("Drum fall and hits");
    }

    // Set once the drum has left the spawn area; only then can it be hit.
    bool isReady = false;
};
