/*
 * Swings one board between upright and lying down and reports a point when it tips over. A
 * collision ends in push, which only chooses a new target angle and restarts the clock; update
 * then eases the tilt there frame by frame and setTilt turns the body. _startAngle, _targetAngle,
 * _isPingPong and _time together describe the swing under way, so they have to be changed as a
 * set.
 */
#include "targets/Obstacle.h"
#include "targets/HTarget.h"

#include "core/Ball.h"
#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

float HTarget::pushOf(int power)
{
    // From rest only powers 4 and 5 pass LIMIT_ANGLE unaided. Power 3 with the full height bonus
    // makes 30 + 20 = 50 degrees, so the board swings back.
    switch (power) {
    case 1: return 10.0f;
    case 2: return 15.0f;
    case 3: return 30.0f;
    case 4: return 70.0f;
    case 5: return 80.0f;
    default: return 10.0f;
    }
}

float HTarget::heightBonus(float above, float height)
{
    // The limits are shares of the present height: for 0.9 they lie at 0.54 and 0.27, so a hit 0.4
    // above the hinge adds 5.
    if (above >= 0.6f * height)
        return 20.0f;
    if (above >= 0.3f * height)
        return 5.0f;
    return 0.0f;
}

void HTarget::awake()
{
    if (!_meshCollider)
        _meshCollider = getComponent<engine::BoxCollider>();
    if (!_soundHitHTarget)
        _soundHitHTarget = SoundManager::clip("Sound/HitHTarget");
    // Placed straight away: the row is still being built and may not stand where it will.
    _tilt = _startAngle;
    transform().setLocalEulerAngles({_tilt, 0.0f, 0.0f});
}

engine::Rigidbody* HTarget::rBody()
{
    if (!_rBody)
        _rBody = getComponent<engine::Rigidbody>();
    return _rBody.get();
}

float HTarget::height() const
{
    return _meshCollider ? _meshCollider->bounds().max().y - transform().position().y : 0.0f;
}

void HTarget::setTilt(float degrees)
{
    // The angle is noted at once, while moveRotation turns the body only in the physics step, so
    // the swing reads _tilt and not the transform.
    _tilt = degrees;
    const engine::Transform* parent = transform().parent();
    const glm::quat q = (parent ? parent->rotation() : glm::quat(1, 0, 0, 0)) * engine::quatFromEuler({degrees, 0, 0});
    engine::Rigidbody* rb = rBody();
    // Swung as a kinematic body, so a ball in its way is swept along rather than run through.
    if (rb && rb->isKinematic() && rb->isActiveAndEnabled())
        rb->moveRotation(q);
    else
        transform().setRotation(q);
}

void HTarget::update()
{
    _time += engine::Time::deltaTime();
    // An exact comparison holds here because a finished swing copies one angle into the other.
    if (_startAngle == _targetAngle) {
        if (_targetAngle >= LIMIT_ANGLE) {
            _time = 0.0f; // down, and it stays down
            return;
        }
        // At rest it is held upright.
        _startAngle = _tilt;
        _targetAngle = 0.0f;
        // Zero time marks a board at rest; push relies on it to tell whether a swing is under way.
        _time = 0.0f;
        _isPingPong = true;
    }
    const float t = _time / MOVE_TIME;
    const bool done = _time >= MOVE_TIME;
    float tilt = _tilt;
    if (_isPingPong) {
        tilt = easeIn(_startAngle, _targetAngle, t);
        if (done) {
            _time = 0.0f;
            _isPingPong = false;
            _startAngle = _targetAngle;
        }
    } else if (_targetAngle < LIMIT_ANGLE) {
        tilt = easeOut(_startAngle, _targetAngle, t);
        if (done) {
            _time = 0.0f;
            _targetAngle = 0.0f;
            _startAngle = tilt;
            _isPingPong = true;
        }
    } else {
        tilt = easeIn(_startAngle, _targetAngle, t);
        if (done) {
            _time = 0.0f;
            // Equal angles send the next update into the early return above, so a fall is reported
            // once.
            _startAngle = _targetAngle;
            if (GameSession* game = Obstacle::sessionOf(*this))
                game->reportHit({ObstacleTypes::HTARGET, 1, Hit::MINE, true});
        }
    }
    if (tilt != _tilt)
        setTilt(tilt);
}

void HTarget::onCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject& other = collision.gameObject();
    if (other.layer() != GameLayers::layer(GameLayers::BALL) && other.layer() != GameLayers::layer(GameLayers::FIREBALL))
        return;
    Ball* ball = other.getComponentInParent<Ball>();
    if (!ball)
        return;
    const int power = ball->isHitGround ? 1 : ball->power();
    if (ball->isHit)
        return;
    // Marked on the ball, so one ball touching two boards pushes only the first.
    ball->isHit = true;
    push(power, ball->transform().position().y);
}

void HTarget::push(int power, float ballY)
{
    SoundManager::PlaySound(_soundHitHTarget, 1.0f);
    float amount = pushOf(power) + heightBonus(ballY - transform().position().y, height());
    // A hit during the backward push adds 10, one during the return takes 10 off: at 20 degrees on
    // the return, power 2 without height bonus aims for 20 + 15 - 10 = 25.
    if (_time != 0.0f)
        amount += _isPingPong ? -10.0f : 10.0f;
    _startAngle = _tilt;
    _targetAngle = glm::clamp(_tilt + amount, 0.0f, DOWN_ANGLE);
    _isPingPong = false;
    _time = 0.0f;
    if (_targetAngle > LIMIT_ANGLE)
        _targetAngle = DOWN_ANGLE;
}

void HTarget::reset()
{
    if (engine::Rigidbody* rb = rBody())
        rb->setIsKinematic(true);
    setTilt(DOWN_ANGLE);
    _startAngle = DOWN_ANGLE;
    _targetAngle = 0.0f;
    _time = 0.0f;
    _isPingPong = true;
}

void HTarget::setSmallTarget()
{
    // The scale is multiplied, so a second pass would shrink the board to 0.49 instead of 0.7.
    if (_isSmall)
        return;
    _isSmall = true;
    transform().setLocalScale(transform().localScale() * SMALL_SCALE);
}
