#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A target that turns open and closed while it travels its path.
class RTarget : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
