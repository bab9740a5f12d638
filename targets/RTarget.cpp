#include "targets/RTarget.h"

#include <algorithm>
#include <cmath>

#include "core/GameLayers.h"
#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/SoundManager.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "targets/MovingPath.h"
#include "targets/ObstacleTemplates.h"

namespace {
glm::quat spun(float angle) { return engine::quatFromEuler({0.0f, angle, 0.0f}); }
} // namespace

float RTarget::drawDuration(float mean)
{
    // The times come from the level's object list: one that is no number would hold the target
    // open or edge-on for the whole level, and one below a tenth would turn it every frame.
    mean = std::isfinite(mean) ? std::clamp(mean, MIN_DURATION, MAX_DURATION) : 1.0f;
    const float v = engine::Random::range(mean * 0.9f, mean * 1.1f);
    return std::trunc(v * 10.0f) * 0.1f;
}

void RTarget::init()
{
    Obstacle::init();
    _state = OPEN;
    // Half of them start closed in play; the level editor keeps every target as it was placed.
    const LevelLoader* loader = LevelLoader::Instance();
    const bool editing = loader && loader->_isEditor;
    if (GameManager::Instance().gameType == GameManager::RTARGET && !editing && engine::Random::range(0, 1) == 0) {
        _state = CLOSE;
        transform().setRotation(spun(CLOSED_ANGLE));
    }
    takePath(*this, _path);
    if (!_soundHitRTarget)
        _soundHitRTarget = SoundManager::clip("Sound/HitRTarget");
}

void RTarget::setExtraData()
{
    // The first two extra values are the mean open and closed times. The third is the leg time
    // that update() hands to the path.
    OPEN_DURATION = drawDuration(_extraValue);
    CLOSE_DURATION = drawDuration(_extraValue2);
    takePath(*this, _path);
}

void RTarget::reset()
{
    Obstacle::reset();
    // Only the leg's clock goes back to zero. The direction in _isPingPong is kept, so the target
    // begins its current leg again.
    _path._time = 0.0f;
    _spinTime = 0.0f;
    // A reset target is always closed, while init() may leave it open.
    _state = CLOSE;
    transform().setRotation(spun(CLOSED_ANGLE));
    gameObject().setActive(true);
}

float RTarget::spinAngle(RTargetState state, float spinTime)
{
    // Limited to 1, so a frame that runs past the end of the spin gives the end angle and no more.
    const float t = glm::clamp(spinTime / SPIN_DURATION, 0.0f, 1.0f);
    switch (state) {
    case CLOSING: return glm::mix(0.0f, CLOSED_ANGLE, t);
    case CLOSE: return CLOSED_ANGLE;
    case OPENING: return glm::mix(CLOSED_ANGLE, 0.0f, t);
    default: return 0.0f;
    }
}

void RTarget::advance(RTargetState& state, float& spinTime, float dt, float open, float close)
{
    spinTime += dt;
    // The same clock serves all four states: the two resting ones last as long as given, the two
    // turning ones SPIN_DURATION.
    const float until = state == OPEN ? open : state == CLOSE ? close : SPIN_DURATION;
    if (!(spinTime >= until))
        return;
    // The surplus is dropped and one call changes the state at most once. With an open time of 2,
    // a clock at 1.99 and a dt of 0.02, it starts closing at 0, not at 0.01.
    spinTime = 0.0f;
    switch (state) {
    case OPEN: state = CLOSING; break;
    case CLOSING: state = CLOSE; break;
    case CLOSE: state = OPENING; break;
    case OPENING: state = OPEN; break;
    }
}

void RTarget::update()
{
    GameSession* game = session();
    if (game && game->isFreeze())
        return;
    const float dt = engine::Time::deltaTime();
    const RTargetState before = _state;
    const float spinBefore = _spinTime;
    advance(_state, _spinTime, dt, OPEN_DURATION, CLOSE_DURATION);
    // Turning only while it spins; a state that has just ended its spin stands where the spin ended.
    if (before == CLOSING || before == OPENING)
        turnTo(spinAngle(before, spinBefore + dt));
    followPath(*this, _path, _extraValue3);
}

void RTarget::turnTo(float angle)
{
    // A kinematic body is turned through physics; without one the transform is set directly.
    engine::Rigidbody* rb = rBody();
    if (rb && rb->isKinematic())
        rb->moveRotation(spun(angle));
    else
        transform().setRotation(spun(angle));
}

float RTarget::angleAhead(float seconds) const
{
    RTargetState state = _state;
    float spinTime = _spinTime;
    const GameSession* game = session();
    if (!(game && game->isFreeze())) {
        constexpr float FRAME = 1.0f / 60.0f;
        for (float left = glm::min(seconds, 5.0f); left > 0.0f; left -= FRAME)
            advance(state, spinTime, glm::min(FRAME, left), OPEN_DURATION, CLOSE_DURATION);
    }
    return spinAngle(state, spinTime);
}

glm::vec3 RTarget::positionAhead(float seconds) const
{
    const GameSession* game = session();
    if (_path.isStill() || (game && game->isFreeze()))
        return transform().position();
    return _path.ahead(seconds, _extraValue3);
}

void RTarget::onTriggerEnter(engine::Collider& other)
{
    const int layer = other.gameObject().layer();
    if (layer != GameLayers::layer(GameLayers::BALL) && layer != GameLayers::layer(GameLayers::FIREBALL))
        return;
    SoundManager::PlaySound(_soundHitRTarget, 1.0f);
    if (_effectHit) {
        stopRoutine(_flash);
        _flash = startRoutine(flashHit());
    }
    if (GameSession* game = session())
        game->reportHit({_obstacleType, 1, Hit::MINE, true});
}

engine::Routine RTarget::flashHit()
{
    _effectHit->setActive(true);
    co_await engine::waitSeconds(0.3);
    // Asked again because the effect object may have gone during the wait.
    if (_effectHit)
        _effectHit->setActive(false);
}

namespace {
using namespace ObstacleTemplates;

constexpr float RADIUS = 0.6f;
// Turned further than this, a ball aimed at the middle would graze the rim.
constexpr float AIMABLE_ANGLE = 50.0f;

void shape(engine::GameObject& go)
{
    // A trigger: balls fly through it. Thicker than it looks, so a ball slipping through a closed
    // one still has a little to pass.
    cylinder(go, RADIUS, 0.2f, 2);
    // cylinder() has to come first, as it makes the collider changed here.
    go.getComponent<engine::CylinderCollider>()->setIsTrigger(true);
    body(go, Body::KINEMATIC, 1.0f);
    engine::GameObject* flash = engine::GameObject::create("EffectHit", &go.transform());
    // Hidden from the start; flashHit() shows it for a moment at each hit.
    flash->setActive(false);
    go.getComponent<RTarget>()->_effectHit = flash;
}

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::RTARGET,
    .name = "RTARGET",
    .build = ObstacleTemplates::build<RTarget>,
    .shape = shape,
    .aimAt = aimAtSelf,
    .lead = [](engine::GameObject& piece, float seconds) -> std::optional<glm::vec3> {
        // Open from a little before the ball is due to a little after: the guess of its flight
        // time is a frame or two out.
        const RTarget* t = piece.getComponent<RTarget>();
        if (!t)
            return std::nullopt;
        // For a ball due in 0.5 s the angle is taken at 0.45, 0.5 and 0.6 s. One of them beyond 50
        // to either side is enough to give no aim point.
        for (float margin : {-0.05f, 0.0f, 0.1f}) {
            if (std::abs(t->angleAhead(seconds + margin)) > AIMABLE_ANGLE)
                return std::nullopt;
        }
        return t->positionAhead(seconds);
    },
    .look = "rings",
});
} // namespace
