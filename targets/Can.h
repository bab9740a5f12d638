#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A can to knock out of the play area (the warning can must stay). Its movement and hit rules come with the moving targets.
class Can : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }

    PingPongPath _path;
};
