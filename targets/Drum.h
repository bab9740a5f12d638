#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "targets/Obstacle.h"

// A drum the spawner drops at the back; it tumbles towards the player, gathering speed while it
// falls forward. A ball on it scores a point; a ball through its head (its hit box) bursts it and
// takes every ready drum nearby along. Until it has left the spawn area it takes balls for nothing.
class Drum : public Obstacle {
public:
    // A full-size drum: lying along x so it rolls towards the player. Big enough that a half-size
    // one still reads at the back of the field.
    static constexpr float RADIUS = 1.4f;
    static constexpr float LENGTH = 2.8f;
    // The push towards the player it is dropped with; the fall factor builds on it.
    static constexpr float LAUNCH_SPEED = 2.5f;
    // Falling slower than this is a resting contact, not a fall: the roll does not speed up.
    static constexpr float FALLING = 0.5f;
    static constexpr float BURST_RADIUS = 4.5f;
    static constexpr const char* LAYER = "Drum";

    void init() override;
    void reset() override;
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerExit(engine::Collider& other) override;

    void setHit(bool isEffect);
    void setExplosion();
    // The fall factor: the spawner's draw.
    float fallFactor() const { return _extraValue; }

    // Set once the drum has left the spawn area; only then can it be hit.
    bool isReady = false;
    bool _isHitGround = false;
    std::string _effectNormal = "Effect/DrumHit";
    std::string _effectSplash = "Effect/DrumSplash";
    engine::AudioClipPtr _soundDrumHit, _soundDrumHitSplash, _soundDrumHitGround;

private:
    glm::vec3 _heldVelocity{0.0f}, _heldSpin{0.0f};
};

// The drum's head: a ball that goes through it bursts the drum.
class DrumHitbox : public engine::Component {
public:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

    engine::Ref<Drum> _drum;
};
