#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// A target that turns between facing the player (open) and edge-on (closed) on a timer while it
// travels its path. Every ball that passes through it scores, open or not: closed it is just a
// sliver to get through.
class RTarget : public Obstacle {
public:
    enum RTargetState { OPEN = 0, OPENING = 1, CLOSE = 2, CLOSING = 3 };

    static constexpr float SPIN_DURATION = 0.1f;
    static constexpr float CLOSED_ANGLE = -90.0f;
    // A whole number of tenths of a second within 10% of `mean`.
    // A whole number of tenths within a tenth of `mean`, which is held to MIN..MAX_DURATION (a
    // mean that is no number reads as one second).
    static float drawDuration(float mean);
    static constexpr float MIN_DURATION = 0.2f;
    static constexpr float MAX_DURATION = 60.0f;

    void init() override;
    void reset() override;
    void setExtraData() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // The turn about y that the state and its clock stand for: 0 open, -90 closed.
    static float spinAngle(RTargetState state, float spinTime);
    // The turn and the position `seconds` from now, as the game will move it; the bot leads with these.
    float angleAhead(float seconds) const;
    glm::vec3 positionAhead(float seconds) const;

    float OPEN_DURATION = 1.0f;
    float CLOSE_DURATION = 1.0f;
    engine::Ref<engine::GameObject> _effectHit;
    engine::AudioClipPtr _soundHitRTarget;
    RTargetState _state = OPEN;
    float _spinTime = 0.0f;
    // Its clock is the travel clock; a leg lasts `_extraValue3` seconds.
    PingPongPath _path;

private:
    // Moves the state on by dt; what spin(dt) does to the state alone.
    static void advance(RTargetState& state, float& spinTime, float dt, float open, float close);
    void turnTo(float angle);
    engine::Routine flashHit();
    engine::RoutineHandle _flash;
};
