#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "targets/Obstacle.h"

// A parachutist sinking slowly with a bomb hanging below; the spawner drops them. A ball on the
// bomb brings the parachutist down for a point; a bomb that sinks out of the play area takes its
// parachutist with it, for nothing. It hangs still while the freeze item runs.
class Parasuit : public Obstacle {
public:
    static constexpr const char* BOMB_NAME = "Bomb";
    // The bomb hangs this far below the parachutist's pivot, before scaling.
    static constexpr float BOMB_DROP = 1.0f;
    static constexpr float BOMB_RADIUS = 0.45f;

    void init() override;
    void reset() override;
    void update() override;

    void setHit();
    // Fall speed in units per second: the spawner's draw.
    float fallSpeed() const { return _extraValue; }

    engine::Ref<engine::GameObject> _effectPosition;
    std::string _effectParasuit = "Effect/ParasuitHit";
    engine::AudioClipPtr _soundHitParasuit;
};

// The hanging bomb: what a ball must hit.
class Bomb : public engine::Component {
public:
    void awake() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerExit(engine::Collider& other) override;

    engine::Ref<Parasuit> _parasuit;
};
