#pragma once
#include <array>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {
class Rigidbody;
class SphereCollider;
} // namespace engine

// One throwable ball. Waiting in the rack it may only roll along x; thrown, it is steered along
// a quadratic Bézier path toward the aimed point at the power's pace, and on its first contact it
// becomes a free body under gravity. It counts hits, shows impact effects and ends its throw
// after fixed grace times.
class Game;
class GameSession;

class Ball : public engine::Component {
public:
    using Path = std::array<glm::vec3, 3>;

    static constexpr float SPEED_LINE = 0.9f;
    static constexpr float THROW_SECONDS = 5.0f;
    static constexpr float LEAVE_SECONDS = 3.0f;
    // Steering gain: the body's velocity is this times its distance to the moving path point.
    static constexpr float STEER = 10.0f;

    // The path of a throw from `start` at `target`: the control point rises more the weaker the
    // throw, and the wind, when it applies, moves only the end point so the ball curves late.
    static Path makePath(const glm::vec3& start, const glm::vec3& target, int power, float windShift);
    // Sideways shift of the end point for a wind at a target depth.
    static float windShift(float wind, float targetZ) { return targetZ / 13.0f * wind * 0.15f; }
    // The path share after one physics step of dt.
    static float advancePercent(float percent, int power, const Path& path, float dt);

    // Template fields.
    std::string _effectNormal, _effectIron, _effectWood, _effectScore;
    engine::AudioClipPtr _soundFireballFire, _soundBallTail, _soundballHitGround;
    // Particle effects are children of the ball; visuals come with the renderer.
    engine::Ref<engine::GameObject> _effectFireball, _effectShine, _effectTail;

    int idx = 0;
    bool isHit = false;
    bool isHitGround = false;
    float originalMass = 1.0f;
    float originalRadius = 0.5f;
    bool isAlive = true;
    bool isFireball = false;

    int power() const { return _power; }
    bool isShoot() const { return _bezierLine.has_value(); }
    bool isFollowingPath() const { return _isPath; }
    float percent() const { return _percent; }
    const std::optional<Path>& bezierLine() const { return _bezierLine; }
    engine::Rigidbody* rBody();
    engine::SphereCollider* sphere();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The game this ball is thrown in; its manager hands it over when the ball is made.
    void setSession(GameSession* session);
    GameSession* session();

    void reset();
    void setThrow(const glm::vec3& targetPos, int power, bool isFireballThrow);
    void setFireballEffect(bool on);
    void setChallengeBallScore();
    // Leaves the flight path for free flight under gravity.
    void stopPath();

private:
    Game* game();
    void countHit();
    void onHit();
    void showImpact(const engine::Collision* collision, engine::GameObject& other);
    engine::Routine throwTimer();
    engine::Ref<GameSession> _session;
    engine::Routine leaveTimer();

    bool _isEffectAble = true;
    bool _isPath = false;
    std::optional<Path> _bezierLine;
    float _percent = 0.0f;
    bool _isHitPerfect = false;
    int _power = 0;
    glm::vec3 _resetPos{0.0f};
    bool _isHitGroundSound = false;
    engine::Ref<engine::Rigidbody> _rBody;
    engine::Ref<engine::SphereCollider> _sphere;
    engine::RoutineHandle _throwTimer, _leaveTimer;
};
