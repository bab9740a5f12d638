#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A moving board of numbered plates. Its plates and scoring come with the numbered panels.
class Panel : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
