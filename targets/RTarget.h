#pragma once
#include "engine/platform/NotBuiltYet.h"
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A target that turns open and closed while it travels its path. The turning, the travel and its
// hits are not built yet; it takes its path and stays put.
class RTarget : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
        engine::notBuiltYet("RTarget turning, travel and hits");
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
