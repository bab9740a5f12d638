#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A moving board of numbered plates. Dealing the numbers and scoring belong to its plates.
class Panel : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }
    void update() override;

    PingPongPath _path;
};
