#pragma once
#include "engine/audio/AudioClip.h"
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A can to knock off its stand and out of the play area. The warning can must stay: knocking it
// out ends the game, and it never counts as a target.
class Can : public Obstacle {
public:
    void init() override;
    void setExtraData() override { takePath(*this, _path); }
    void reset() override;

    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;
    void onTriggerExit(engine::Collider& other) override;

    PingPongPath _path;
    // Set once any contact ends; a loose can is left to physics.
    bool _isHit = false;
    engine::AudioClipPtr _soundCanHit;
};
