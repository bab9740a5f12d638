/*
 * Carries a ball from waiting, through a throw, to its end. reset() puts it back at its starting
 * place, setThrow() builds a three-point curve, and fixedUpdate() steers the rigid body along it
 * by velocity until the curve ends or a collision calls stopPath(). _bezierLine outlives _isPath,
 * which tells a ball that has flown from one still waiting. Hits go to the BallManager's counters,
 * and two timers, one from the throw and one from leaving the play area, mark the ball dead and
 * move the game on.
 */
#include "core/Ball.h"

#include <cmath>

#include "core/BallManager.h"
#include "core/Bezier.h"
#include "core/Game.h"
#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "core/ReplayPlayer.h"
#include "core/ReplaySystem.h"
#include "core/SoundManager.h"
#include "engine/input/Input.h"
#include "engine/object/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "services/Adapter.h"
#include "services/Def.h"

using engine::Rigidbody;
using engine::RigidbodyConstraints;

namespace {

bool isOpponentTurnInMulti(const GameSession* session)
{
    return GameManager::Instance().gameMode == GameManager::MULTI && session && session->currentPlayer() != Def::PLAYER_1;
}

// A replay answers for the finger it recorded; a game being played is recorded answering.
bool screenTouched()
{
    using engine::Input;
    if (const ReplayPlayer& replay = ReplayPlayer::Instance(); replay.inGame())
        return replay.fingerDown();
    const bool down = Input::touchCount() > 0 || Input::getMouseButton(0) || Input::getMouseButton(1) || Input::getMouseButton(2);
    GameRecorder::Instance().touchSeen(down);
    return down;
}

// Effects are scene content; a ball without one shows nothing.
engine::GameObject* spawnEffect(const std::string& path, const glm::vec3& at)
{
    return path.empty() ? nullptr : engine::Templates::instantiate(path, at);
}

void stopEffect(engine::Ref<engine::GameObject>& effect)
{
    if (effect && effect->activeSelf())
        effect->setActive(false);
}

} // namespace

// The middle point is lifted by dz * (0.2 - 0.02 * power), so a stronger throw flies flatter: with
// dz = 10 the lift is 1.8 at power 1 and 1.0 at power 5. The wind shift moves only the end point,
// so the ball drifts more the further it gets.
Ball::Path Ball::makePath(const glm::vec3& start, const glm::vec3& target, int power, float shift)
{
    const float dz = target.z - start.z;
    const glm::vec3 control = (start + target) * 0.5f +
                              glm::vec3(0.0f, dz * 0.2f - static_cast<float>(power) * dz * 0.02f, 0.0f);
    glm::vec3 end = target;
    end.x += shift;
    return {start, control, end};
}

float Ball::advancePercent(float percent, int power, const Path& path, float dt)
{
    const float dz = path[2].z - path[0].z;
    // A path without depth has nothing to fly; it is over at once.
    if (dz == 0.0f)
        return 1.0f;
    // Dividing by the depth makes a longer path take proportionally longer. With dz = 14, f is 1:
    // power 1 advances 1.4 per second up to SPEED_LINE, then 0.5 per second whatever the power.
    const float f = 14.0f / dz;
    if (percent < SPEED_LINE) {
        float k = 1.0f;
        if (power == 1 || power == 2)
            k = 0.4f;
        else if (power == 3 || power == 4)
            k = 3.0f;
        else if (power == 5)
            k = 125.0f;
        // The cap keeps a quick first leg from running into the slow one: at power 5 and f = 1, a
        // step of 0.02 s would add 2.52.
        return std::min(percent + f * (k + 1.0f) * dt, SPEED_LINE);
    }
    return percent + f * dt * 0.5f;
}

Rigidbody* Ball::rBody()
{
    if (!_rBody)
        _rBody = getComponent<Rigidbody>();
    return _rBody.get();
}

engine::SphereCollider* Ball::sphere()
{
    if (!_sphere)
        _sphere = getComponent<engine::SphereCollider>();
    return _sphere.get();
}

void Ball::awake()
{
    // A fireball throw changes mass and radius, so the values from the scene are kept here for
    // reset() to restore.
    if (Rigidbody* rb = rBody())
        originalMass = rb->mass();
    if (engine::SphereCollider* s = sphere())
        originalRadius = s->radius();
}

void Ball::start() { _resetPos = transform().position(); }

void Ball::reset()
{
    stopRoutine(_throwTimer);
    stopRoutine(_leaveTimer);
    Rigidbody* rb = rBody();
    // The body is kinematic while it is moved, then made dynamic again before its velocities are
    // cleared, so nothing of the last flight carries over.
    if (rb)
        rb->setIsKinematic(true);
    transform().setPosition(_resetPos);
    if (rb) {
        rb->setIsKinematic(false);
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        // A waiting ball can only slide along x and turn about z. Gravity is on but cannot pull it
        // down while y is frozen; setThrow() lifts these limits.
        rb->setConstraints(RigidbodyConstraints::FREEZE_POSITION_Y | RigidbodyConstraints::FREEZE_POSITION_Z |
                           RigidbodyConstraints::FREEZE_ROTATION_X | RigidbodyConstraints::FREEZE_ROTATION_Y);
        rb->setUseGravity(true);
        rb->setMass(originalMass);
    }
    if (engine::SphereCollider* s = sphere())
        s->setRadius(originalRadius);
    transform().setLocalRotation(glm::quat(1, 0, 0, 0));

    isFireball = false;
    _power = 0;
    _isPath = false;
    // Without a curve the ball counts as waiting again, which lets fixedUpdate() roll it back to
    // the ready area.
    _bezierLine.reset();
    isHit = false;
    isHitGround = false;
    _isHitPerfect = false;
    isAlive = true;

    GameSession* play = session();
    setFireballEffect(play && play->isFireball());
    // A ball reused after a miss must not bring its last throw's trail back with it.
    stopEffect(_effectShine);
    stopEffect(_effectTail);
    gameObject().setLayer(GameLayers::layer(GameLayers::BALL));
    _isHitGroundSound = false;
    _isEffectAble = true;
}

void Ball::setThrow(const glm::vec3& targetPos, int p, bool isFireballThrow)
{
    GameSession* play = session();
    _percent = 0.0f;
    _power = p <= 0 ? 1 : p;

    const glm::vec3 start = transform().position();
    // Wind is left out on the opponent's turn in MULTI and while the session has a fireball or a
    // freeze active.
    const bool windApplies = !isOpponentTurnInMulti(play) && !(play && (play->isFireball() || play->isFreeze()));
    const float shift = windApplies && play ? windShift(play->wind(), targetPos.z) : 0.0f;
    // The curve takes the power as passed in, while _power, raised to at least 1 above and set to
    // 5 for a fireball, sets the speed along it.
    _bezierLine = makePath(start, targetPos, p, shift);

    Rigidbody* rb = rBody();
    if (isFireballThrow) {
        _power = 5;
        isFireball = true;
        if (rb)
            rb->setMass(1000.0f);
        if (engine::SphereCollider* s = sphere())
            s->setRadius(originalRadius * 1.4f);
        gameObject().setLayer(GameLayers::layer(GameLayers::FIREBALL));
        SoundManager::PlaySound(_soundFireballFire, 1.0f);
    } else if (_power == 5) {
        SoundManager::PlaySound(_soundBallTail, 1.0f);
        if (_effectShine)
            _effectShine->setActive(true);
        if (_effectTail)
            _effectTail->setActive(true);
    }

    _isPath = true;
    if (rb) {
        rb->setUseGravity(false);
        rb->setConstraints(RigidbodyConstraints::NONE);
    }
    // A timer left from an earlier throw would otherwise end this one too soon.
    stopRoutine(_throwTimer);
    _throwTimer = startRoutine(throwTimer());

    ReplaySystem& record = ReplaySystem::Instance();
    // Only PLAYER_1's throw is recorded, and only while the record is empty. _power is at least 1
    // here, so storing it closes the record to later throws until it is set back to 0.
    if (play && play->currentPlayer() == Def::PLAYER_1 && record._power == 0) {
        record._startPos = start;
        // This end point already includes the wind shift.
        record._endPos = (*_bezierLine)[2];
        record._ballIndex = idx;
        record._power = _power;
    }
}

engine::Routine Ball::throwTimer()
{
    co_await engine::waitSeconds(THROW_SECONDS);
    isAlive = false;
    if (GameSession* play = session())
        play->checkGameOver();
}

void Ball::fixedUpdate()
{
    Rigidbody* rb = rBody();
    if (!rb)
        return;
    const float dt = engine::Time::deltaTime();
    const glm::vec3 pos = transform().position();
    if (_isPath && _bezierLine) {
        _percent = advancePercent(_percent, _power, *_bezierLine, dt);
        // The curve is used up: gravity takes over, and the velocity set just below is the last
        // one steered.
        if (_percent >= 1.0f) {
            _isPath = false;
            rb->setUseGravity(true);
        }
        // Steering by velocity rather than by position leaves collisions to the physics. The
        // further the ball lags behind its point on the curve, the faster it is driven.
        rb->setVelocity(STEER * (Bezier::GetPosition(*_bezierLine, _percent) - pos));
        return;
    }
    // A ball that has left its curve keeps _bezierLine, so it is never rolled back like a waiting
    // one.
    if (_bezierLine)
        return;
    // Waiting: roll back into the ready area unless a finger is on the screen.
    if (std::abs(pos.x) > Def::READY_AREA_LIMIT_X && !screenTouched()) {
        Game* game = this->game();
        const glm::vec3 toward = glm::vec3(0.5f, pos.y, pos.z) - pos;
        // The roll slows as it nears the middle: 1.0 at x = 2.4, 0.5 at x = 1.4. Aiming for 0.5
        // but measuring from 0.4 keeps the speed above zero at the goal.
        float speed = std::abs(0.4f - pos.x) * 0.5f;
        if (game && game->isInfinityBall)
            speed *= 2.0f;
        rb->setVelocity(glm::normalize(toward) * speed);
    }
}

void Ball::lateUpdate()
{
    if (_effectShine && _effectShine->activeSelf()) {
        glm::vec3 toCamera(0.0f, 0.0f, -1.0f);
        if (engine::Camera* cam = engine::Camera::main()) {
            const glm::vec3 d = cam->transform().position() - transform().position();
            if (glm::length(d) > 0.0f)
                toCamera = glm::normalize(d);
        }
        // The glow sits a fifth of the ball's scale towards the camera, so the ball does not cover
        // it. With no camera, -z stands in for that direction.
        _effectShine->transform().setPosition(transform().position() + toCamera * transform().localScale().x * 0.2f);
    }
    GameSession* play = session();
    if (!(play && play->isFireball()) && !isFireball)
        setFireballEffect(false);
}

void Ball::setFireballEffect(bool on)
{
    if (!_effectFireball)
        return;
    if (on) {
        _effectFireball->setActive(true);
    } else if (_effectFireball->activeSelf()) {
        // Off and on again so no particle is left behind; then off.
        _effectFireball->setActive(false);
        _effectFireball->setActive(true);
        _effectFireball->setActive(false);
    }
}

void Ball::countHit()
{
    // A throw of power 5 counts once, in both counters. A weaker one leaves the flag unset, so
    // each further contact adds to hitCount again.
    if (_isHitPerfect)
        return;
    Game* game = this->game();
    BallManager* balls = game ? game->ballManager() : nullptr;
    if (!balls)
        return;
    ++balls->hitCount;
    if (_power >= 5) {
        ++balls->perfectHitCount;
        _isHitPerfect = true;
    }
}

void Ball::onHit()
{
    countHit();
    stopEffect(_effectShine);
    stopEffect(_effectTail);
    if (isOpponentTurnInMulti(session())) {
        if (Game* game = this->game())
            game->opponentBallArrived();
    }
}

void Ball::showImpact(const engine::Collision* collision, engine::GameObject& other)
{
    // One impact effect per throw; reset() allows the next.
    if (!_isEffectAble)
        return;
    _isEffectAble = false;
    const glm::vec3 at = transform().position();
    if (_power <= 4) {
        spawnEffect(_effectNormal, at);
    } else if (other.compareTag("Obstacle_Iron") || other.compareTag("Iron")) {
        // Iron shows its effect where the surfaces touched, or at the ball's centre when the
        // collision has no contacts.
        const glm::vec3 point = collision && !collision->contacts.empty() ? collision->contacts[0].point : at;
        spawnEffect(_effectIron, point);
    } else {
        spawnEffect(_effectWood, at);
    }
}

void Ball::stopPath()
{
    _isPath = false;
    if (Rigidbody* rb = rBody())
        rb->setUseGravity(true);
}

void Ball::onCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject& other = collision.gameObject();
    const int layer = other.layer();
    // Touching other balls or the ready area neither counts as a hit nor ends the flight.
    if (layer == GameLayers::layer(GameLayers::READY_AREA) || layer == GameLayers::layer(GameLayers::BALL) ||
        layer == GameLayers::layer(GameLayers::FIREBALL))
        return;
    showImpact(&collision, other);
    if (other.compareTag("Obstacle") || other.compareTag("Obstacle_Iron") || other.compareTag("Ball") ||
        other.compareTag("ReadyArea")) {
        onHit();
    } else {
        isHitGround = true;
        if (!_isHitGroundSound)
            SoundManager::PlaySound(_soundballHitGround, 1.0f);
    }
    // Set after any counted contact, so the ground sound plays only when the ground is the first
    // thing struck.
    _isHitGroundSound = true;
    stopPath();
}

void Ball::onTriggerEnter(engine::Collider& other)
{
    engine::GameObject& go = other.gameObject();
    if (go.compareTag("MultiBg")) {
        if (isOpponentTurnInMulti(session())) {
            if (Game* game = this->game())
                game->opponentBallArrived();
        }
        return;
    }
    // A trigger counts as a hit but shows no impact and leaves the ball on its curve.
    if (go.compareTag("Obstacle") || go.compareTag("Obstacle_Iron") || go.compareTag("ReadyArea"))
        onHit();
}

void Ball::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    GameSession* play = session();
    if (GameManager::Instance().gameMode == GameManager::MULTI && play && play->currentPlayer() == Def::PLAYER_1) {
        ReplaySystem& record = ReplaySystem::Instance();
        // The record must be sent before the two resets below clear it.
        Adapter::Instance().send(MESSAGE::DATA, record.shotRecord());
        record.resetThrowInfo();
        record.resetHitInfo();
    }
    // Leaving the area again restarts the wait instead of running two timers.
    stopRoutine(_leaveTimer);
    _leaveTimer = startRoutine(leaveTimer());
}

engine::Routine Ball::leaveTimer()
{
    co_await engine::waitSeconds(LEAVE_SECONDS);
    gameObject().setActive(false);
    isAlive = false;
    Game* game = this->game();
    if (!game)
        co_return;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    // With two sides playing, the ball's end passes the turn; in the other modes it asks whether
    // the game is over.
    if (mode == GameManager::TWO_PLAYER || mode == GameManager::MULTI)
        game->setNextTurn(false);
    else
        game->checkGameOver();
}

void Ball::setChallengeBallScore()
{
    if (engine::GameObject* pop = spawnEffect(_effectScore, transform().position()))
        pop->transform().setLocalScale({0.01f, 0.01f, 1.0f});
    if (GameSession* play = session())
        play->setScores(play->score() + 3, play->enemyScore());
}

void Ball::setSession(GameSession* session) { _session = session; }

GameSession* Ball::session()
{
    // A ball made outside its rack finds the game it sits in.
    if (!_session)
        _session = gameObject().getComponentInParent<GameSession>();
    return _session.get();
}

Game* Ball::game()
{
    GameSession* play = session();
    return play ? play->game() : nullptr;
}
