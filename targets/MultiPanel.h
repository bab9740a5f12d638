#pragma once
#include "engine/platform/NotBuiltYet.h"
#include "targets/Obstacle.h"

// The board of the two-player and online modes; built by code, never by a level file.
class MultiPanel : public Obstacle {
public:
    // The opponent's replayed ball has arrived: the board applies the recorded hits. The board's
    // rules come with the online board; until then nothing is recorded to apply.
    void setHit() { engine::notBuiltYet("MultiPanel::setHit"); }
};
