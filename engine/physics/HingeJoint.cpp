/*
 * Holds a hinge's settings and flags it for rebuilding when one changes; the Bullet constraint
 * sits in the state and is built by Joints. The automatic connected anchor is worked out lazily:
 * setters raise a flag and the next read computes it.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/object/GameObject.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

HingeJoint::HingeJoint() : _state(std::make_unique<HingeJointState>()) {}

HingeJoint::~HingeJoint()
{
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->registry().forget(*this);
}

void HingeJoint::onEnable() { PhysicsWorld::get().registry().add(*this); }
void HingeJoint::onDisable() { PhysicsWorld::get().registry().remove(*this); }

// Only changes that move the pivot pass true. The flag is raised even without a world, so a later
// read still recomputes.
void HingeJoint::changed(bool reconfigure)
{
    if (reconfigure && _autoConfigure)
        _needsAutoConfig = true;
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->joints().changed(*this);
}

void HingeJoint::setConnectedBody(Rigidbody* body)
{
    _connectedBody = body;
    changed(true);
}

void HingeJoint::setAnchor(const glm::vec3& a)
{
    _anchor = a;
    changed(true);
}

void HingeJoint::setAxis(const glm::vec3& a)
{
    _axis = a;
    changed(true);
}

// With no rotation or scale, an object at (1,0,0) with anchor (0,1,0) pins world point (1,1,0);
// for a connected body at (1,3,0) that is (0,-2,0).
glm::vec3 HingeJoint::autoConnectedAnchor() const
{
    const glm::vec3 world = transform().transformPoint(_anchor);
    if (Rigidbody* b = _connectedBody.get())
        return b->transform().inverseTransformPoint(world);
    return world;
}

// The result is cached, so moving the objects afterwards does not change it until a setter raises
// the flag again.
glm::vec3 HingeJoint::connectedAnchor() const
{
    if (_autoConfigure && _needsAutoConfig) {
        _connectedAnchor = autoConnectedAnchor();
        _needsAutoConfig = false;
    }
    return _connectedAnchor;
}

void HingeJoint::setConnectedAnchor(const glm::vec3& a)
{
    _connectedAnchor = a;
    // Drops a pending recomputation, which would otherwise overwrite the value just set.
    _needsAutoConfig = false;
    changed(false);
}

void HingeJoint::setAutoConfigureConnectedAnchor(bool on)
{
    _autoConfigure = on;
    changed(on);
}

void HingeJoint::setUseLimits(bool on)
{
    _useLimits = on;
    changed(false);
}

void HingeJoint::setLimits(const JointLimits& limits)
{
    _limits = limits;
    changed(false);
}

float HingeJoint::angle() const
{
    return _state->constraint ? glm::degrees(_state->constraint->getHingeAngle()) : 0.0f;
}

} // namespace engine
