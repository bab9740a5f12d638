/*
 * Drives one projectile through a cycle on the fixed steps: wait in the mouth, launch, slow down,
 * fall, be caught, wait again. fixedUpdate keeps its place in the cycle in _isWait and _time and
 * tells the cannon after each catch, while ahead runs the same arithmetic on copies and leaves the
 * real body alone. A struck fruit is reported to the cannon once; _taken blocks further reports
 * until reset clears it. A change to the steps in fixedUpdate has to be made in ahead too, or its
 * predictions drift.
 */
#include "targets/Fruits.h"

#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "targets/Cannon.h"

bool Fruits::isBomb() const { return _cannon && _cannon->_isBomb; }

engine::Rigidbody* Fruits::rBody()
{
    if (!_rBody)
        _rBody = getComponent<engine::Rigidbody>();
    return _rBody.get();
}

void Fruits::awake()
{
    if (!_soundCannonHit)
        _soundCannonHit = SoundManager::clip("Sound/CannonHit");
    if (!_soundFruitHit)
        _soundFruitHit = SoundManager::clip("Sound/FruitHit");
    if (!_soundCannonFire)
        _soundCannonFire = SoundManager::clip("Sound/CannonFire");
    if (!_soundFruitFire)
        _soundFruitFire = SoundManager::clip("Sound/FruitFire");
}

void Fruits::reset()
{
    _isWait = true;
    _time = 0.0f;
    _taken = false;
    transform().setLocalPosition(glm::vec3(0.0f));
    transform().setLocalEulerAngles(glm::vec3(0.0f));
    if (engine::Rigidbody* rb = rBody()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

void Fruits::fixedUpdate()
{
    engine::Rigidbody* rb = rBody();
    if (!rb)
        return;
    const float dt = engine::Time::deltaTime();
    if (_isWait) {
        _time += dt;
        if (_time < _hide)
            return;
        _isWait = false;
        // The catch stops the body wherever it had fallen to, a little under CATCH_DEPTH, so it is
        // put back in the mouth before it gets its launch speed.
        transform().setLocalPosition(glm::vec3(0.0f));
        rb->setVelocity({0.0f, _power, 0.0f});
        SoundManager::PlaySound(isBomb() ? _soundCannonFire : _soundFruitFire, 1.0f);
        return;
    }
    glm::vec3 v = rb->velocity();
    // With _power 10 and _speed 2 the loss is 20 per second, so the rise ends after half a second;
    // a larger _power goes higher in the same time.
    v.y -= _power * dt * _speed;
    rb->setVelocity(v);
    if (transform().localPosition().y < CATCH_DEPTH) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        _isWait = true;
        _time = 0.0f;
        if (Cannon* cannon = _cannon.get())
            cannon->checkCannonType(*this);
    }
}

Fruits::Ahead Fruits::ahead(float seconds) const
{
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Transform* mouth = transform().parent();
    auto height = [&](const glm::vec3& p) { return mouth ? mouth->inverseTransformPoint(p).y : p.y; };
    bool wait = _isWait;
    float time = _time;
    glm::vec3 pos = transform().position();
    glm::vec3 v(0.0f);
    // This const method cannot call rBody(), so it reads the cached body; until that is filled the
    // speed counts as zero.
    if (const engine::Rigidbody* rb = _rBody.get())
        v = rb->velocity();
    // The same steps fixedUpdate takes, each followed by the body moving at its velocity.
    const int steps = dt > 0.0f ? static_cast<int>(seconds / dt + 0.5f) : 0;
    for (int i = 0; i < steps; ++i) {
        if (wait) {
            time += dt;
            if (time >= _hide) {
                wait = false;
                pos = mouth ? mouth->position() : pos;
                v = {0.0f, _power, 0.0f};
            }
        } else {
            v.y -= _power * dt * _speed;
            // The height tested is the one before this step's move, as in fixedUpdate, so the
            // catch falls on the same step.
            if (height(pos) < CATCH_DEPTH) {
                v = glm::vec3(0.0f);
                wait = true;
                time = 0.0f;
            }
        }
        pos += v * dt;
    }
    // The highest point above the mouth: the launch speed squared over twice the slowing.
    const float top = _speed > 0.0f ? _power / (2.0f * _speed) : 0.0f;
    // _power 10 and _speed 2 give a top of 2.5, so a height of 1.25 is a rise of 0.5. Between the
    // mouth and the catch the share is negative.
    return {pos, wait || top <= 0.0f ? 0.0f : height(pos) / top};
}

void Fruits::onCollisionEnter(const engine::Collision& collision)
{
    const int layer = collision.gameObject().layer();
    if (layer != GameLayers::layer(GameLayers::BALL) && layer != GameLayers::layer(GameLayers::FIREBALL))
        return;
    if (isBomb()) {
        SoundManager::PlaySound(_soundCannonHit, 1.0f);
        return;
    }
    if (_taken)
        return;
    _taken = true;
    SoundManager::PlaySound(_soundFruitHit, 1.0f);
    // Headless runs have no particle templates.
    if (!_effectFruits.empty() && engine::Templates::has(_effectFruits))
        engine::Templates::instantiate(_effectFruits, transform().position(), transform().rotation());
    if (Cannon* cannon = _cannon.get())
        cannon->fruitTaken(*this);
}
