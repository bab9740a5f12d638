#pragma once
#include "engine/platform/NotBuiltYet.h"
#include "targets/Obstacle.h"

// A row of hanging targets. The boards and their hits are not built yet.
class HTargetManager : public Obstacle {
public:
    // Makes all but the level's count of big boards small; the boards come with the hanging targets.
    void setHTargetSize() { engine::notBuiltYet("HTargetManager::setHTargetSize"); }
};
