#pragma once
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A horizontal panel not pulled by gravity, moving on its path; it vanishes when knocked out of
// the play area.
class PanelNG : public Obstacle {
public:
    void init() override
    {
        Obstacle::init();
        takePath(*this, _path);
    }
    void setExtraData() override { takePath(*this, _path); }
    void reset() override;
    void update() override;
    void onTriggerExit(engine::Collider& other) override;

    PingPongPath _path;
};
