#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A moving row of plates that shatter when hit.
class Plates : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
