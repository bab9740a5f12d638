/*
 * Passes the component's settings, velocities and forces on to the Bullet body held in
 * RigidbodyState. That body is used without a null check even outside the world, so the state has
 * to hold one whenever these methods run; inWorld mostly guards waking it and updates that go
 * through the builder. Pose changes don't touch Bullet here: they stay in the transform or in the
 * state until PoseSync picks them up. Kinematic bodies turn away velocities, forces, torques and
 * sleep.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Gives 1 for a free axis and 0 for a frozen one, to multiply a vector with: (3, 4, 5) under
// FREEZE_POSITION_Y becomes (3, 0, 5).
glm::vec3 freeLinear(RigidbodyConstraints c)
{
    using C = RigidbodyConstraints;
    return {hasAny(c & C::FREEZE_POSITION_X) ? 0.0f : 1.0f, hasAny(c & C::FREEZE_POSITION_Y) ? 0.0f : 1.0f,
            hasAny(c & C::FREEZE_POSITION_Z) ? 0.0f : 1.0f};
}

glm::vec3 freeAngular(RigidbodyConstraints c)
{
    using C = RigidbodyConstraints;
    return {hasAny(c & C::FREEZE_ROTATION_X) ? 0.0f : 1.0f, hasAny(c & C::FREEZE_ROTATION_Y) ? 0.0f : 1.0f,
            hasAny(c & C::FREEZE_ROTATION_Z) ? 0.0f : 1.0f};
}

} // namespace

Rigidbody::Rigidbody() : _state(std::make_unique<RigidbodyState>()) {}

Rigidbody::~Rigidbody()
{
    // Asks for the existing world, so that destroying a component never creates one.
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->registry().forget(*this);
}

void Rigidbody::onEnable() { PhysicsWorld::get().registry().add(*this); }
void Rigidbody::onDisable() { PhysicsWorld::get().registry().remove(*this); }

void Rigidbody::setMass(float kilograms)
{
    // The floor keeps the division by mass in addForce finite, and Bullet would treat a mass of
    // zero as a static body.
    kilograms = std::max(kilograms, 1e-7f);
    if (kilograms == _mass)
        return;
    _mass = kilograms;
    if (_state->inWorld && !_isKinematic && !_state->dirty)
        PhysicsWorld::get().builder().applyMass(*this);
}

void Rigidbody::setDrag(float drag)
{
    _drag = std::max(drag, 0.0f);
    if (_state->inWorld)
        PhysicsWorld::get().builder().applyDamping(*this);
}

void Rigidbody::setAngularDrag(float drag)
{
    _angularDrag = std::max(drag, 0.0f);
    if (_state->inWorld)
        PhysicsWorld::get().builder().applyDamping(*this);
}

void Rigidbody::setUseGravity(bool on)
{
    if (on == _useGravity)
        return;
    _useGravity = on;
    if (_state->inWorld) {
        PhysicsWorld::get().builder().applyGravity(*this);
        // A sleeping body isn't simulated, so without this it would hang in the air after gravity
        // is turned on.
        _state->body->activate(true);
    }
}

void Rigidbody::setIsKinematic(bool on)
{
    if (on == _isKinematic)
        return;
    _isKinematic = on;
    // Motion and gathered forces from the old mode must not carry over into the new one.
    _state->body->setLinearVelocity(btVector3(0, 0, 0));
    _state->body->setAngularVelocity(btVector3(0, 0, 0));
    _state->body->clearForces();
    if (_state->registered)
        PhysicsWorld::get().builder().bodyChanged(*this);
}

glm::vec3 Rigidbody::velocity() const { return toGlm(_state->body->getLinearVelocity()); }

void Rigidbody::setVelocity(const glm::vec3& v)
{
    if (_isKinematic)
        return;
    // Writing a velocity bypasses Bullet's own axis factors, so the frozen parts are removed here.
    _state->body->setLinearVelocity(toBt(v * freeLinear(_constraints)));
    if (_state->inWorld)
        _state->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const { return toGlm(_state->body->getAngularVelocity()); }

void Rigidbody::setAngularVelocity(const glm::vec3& w)
{
    if (_isKinematic)
        return;
    _state->body->setAngularVelocity(toBt(w * freeAngular(_constraints)));
    if (_state->inWorld)
        _state->body->activate(true);
}

void Rigidbody::setConstraints(RigidbodyConstraints c)
{
    _constraints = c;
    PhysicsWorld::get().builder().applyConstraints(*this);
}

void Rigidbody::sleep()
{
    if (_isKinematic)
        return;
    _state->body->setLinearVelocity(btVector3(0, 0, 0));
    _state->body->setAngularVelocity(btVector3(0, 0, 0));
    // A body that is still to be built or rebuilt can't be put to sleep yet, so the wish is kept
    // in sleepRequested, which isSleeping() reports until then and wakeUp() cancels.
    if (_state->inWorld && !_state->dirty)
        _state->body->setActivationState(ISLAND_SLEEPING);
    else
        _state->sleepRequested = true;
}

void Rigidbody::wakeUp()
{
    _state->sleepRequested = false;
    if (_state->inWorld && !_isKinematic)
        _state->body->activate(true);
}

bool Rigidbody::isSleeping() const
{
    if (_isKinematic)
        return false;
    if (!_state->inWorld || _state->dirty)
        return _state->sleepRequested;
    return _state->body->getActivationState() == ISLAND_SLEEPING;
}

// Just records the target for the next step; a later call before that step replaces it.
void Rigidbody::movePosition(const glm::vec3& position)
{
    _state->hasMovePosition = true;
    _state->movePosition = position;
}

void Rigidbody::moveRotation(const glm::quat& rotation)
{
    _state->hasMoveRotation = true;
    _state->moveRotation = rotation;
}

// FORCE and ACCELERATION gather in Bullet until the next step, while the other modes change the
// velocity at once. For a mass of 2 and an argument of 4 along x, ACCELERATION applies 8 newtons,
// IMPULSE adds 2 m/s and VELOCITY_CHANGE adds 4 m/s.
void Rigidbody::addForce(const glm::vec3& force, ForceMode mode)
{
    if (_isKinematic)
        return;
    btRigidBody& body = *_state->body;
    const glm::vec3 free = freeLinear(_constraints);
    switch (mode) {
    case ForceMode::FORCE:
        body.applyCentralForce(toBt(force));
        break;
    case ForceMode::ACCELERATION:
        body.applyCentralForce(toBt(force * _mass));
        break;
    case ForceMode::IMPULSE:
        body.setLinearVelocity(body.getLinearVelocity() + toBt(force / _mass * free));
        break;
    case ForceMode::VELOCITY_CHANGE:
        body.setLinearVelocity(body.getLinearVelocity() + toBt(force * free));
        break;
    }
    if (_state->inWorld)
        body.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode)
{
    if (_isKinematic)
        return;
    btRigidBody& body = *_state->body;
    const glm::vec3 free = freeAngular(_constraints);
    switch (mode) {
    case ForceMode::FORCE:
        body.applyTorque(toBt(torque));
        break;
    case ForceMode::IMPULSE:
        body.applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::ACCELERATION:
        // Applied as the velocity gained over one fixed step, which needs no inertia: 10 rad/s² at
        // a step of 0.02 s adds 0.2 rad/s.
        body.setAngularVelocity(body.getAngularVelocity() + toBt(torque * free * Time::fixedDeltaTime()));
        break;
    case ForceMode::VELOCITY_CHANGE:
        body.setAngularVelocity(body.getAngularVelocity() + toBt(torque * free));
        break;
    }
    if (_state->inWorld)
        body.activate(true);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode)
{
    addForce(force, mode);
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }
// The transform's new pose version is what tells PoseSync to move the Bullet body at the next
// sync.
void Rigidbody::setPosition(const glm::vec3& p) { transform().setPosition(p); }
void Rigidbody::setRotation(const glm::quat& q) { transform().setRotation(q); }

// com lies in the body's axes but already at world size, so it is rotated and not scaled.
glm::vec3 Rigidbody::worldCenterOfMass() const { return transform().position() + transform().rotation() * _state->com; }

} // namespace engine
