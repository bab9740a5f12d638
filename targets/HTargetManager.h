#pragma once
#include "targets/Obstacle.h"

// A row of hanging targets.
class HTargetManager : public Obstacle {
public:
    // Makes all but the level's count of big boards small; the boards come with the hanging targets.
    void setHTargetSize() {}
};
