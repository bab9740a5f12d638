#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class BoxCollider;
class Rigidbody;
} // namespace engine

// One board of a hanging row, hinged along its bottom edge. A ball pushes it back; pushed past
// LIMIT_ANGLE it tips over for a point and lies at DOWN_ANGLE, otherwise it swings back up. Every
// swing lasts MOVE_TIME. The tilt turns the board about x, leaning it away from the player.
class HTarget : public engine::Component {
public:
    static constexpr float MOVE_TIME = 0.3f;
    static constexpr float LIMIT_ANGLE = 60.0f;
    static constexpr float DOWN_ANGLE = 75.0f;
    // A small board is the big one at this scale.
    static constexpr float SMALL_SCALE = 0.7f;

    // Degrees a ball of `power` pushes a board, before the bonuses.
    static float pushOf(int power);
    // Extra push for a hit `above` the hinge on a board `height` tall.
    static float heightBonus(float above, float height);
    // Quadratic easing from b to e at t (0..1), in and out.
    static float easeIn(float b, float e, float t) { return t < 1.0f ? (e - b) * t * t + b : e; }
    static float easeOut(float b, float e, float t) { return t < 1.0f ? b - (e - b) * (t - 2.0f) * t : e; }

    void awake() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // A push by a ball of `power` (1 once it has touched the ground) meeting the board at world
    // height `ballY`.
    void push(int power, float ballY);
    // Knocked down to stay, or on its way there: no more points in it until the row stands again.
    bool isHit() const { return _startAngle == DOWN_ANGLE && _targetAngle == DOWN_ANGLE; }
    bool isFalling() const { return _targetAngle >= LIMIT_ANGLE; }
    // Back to lying down, from where it swings up.
    void reset();
    void setSmallTarget();
    bool isSmall() const { return _isSmall; }
    float tilt() const { return _tilt; }
    // How far the board reaches above its hinge as it leans now.
    float height() const;

    float _startAngle = DOWN_ANGLE;
    float _targetAngle = 0.0f;
    bool _isPingPong = true; // the swing is the fall back towards 0
    float _time = 0.0f;
    engine::Ref<engine::BoxCollider> _meshCollider;
    engine::AudioClipPtr _soundHitHTarget;

private:
    void setTilt(float degrees);
    engine::Rigidbody* rBody();

    float _tilt = 0.0f;
    bool _isSmall = false;
    engine::Ref<engine::Rigidbody> _rBody;
};
