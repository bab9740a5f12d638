#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A horizontal panel not pulled by gravity, moving on its path.
class PanelNG : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
