#pragma once
#include "targets/Obstacle.h"

// A falling drum; created by the timed spawner.
class Drum : public Obstacle {
public:
    // Set once the drum has left the spawn area; only then can it be hit.
    bool isReady = false;
};
