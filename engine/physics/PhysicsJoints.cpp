// Hinges built between bodies in the world, and taken apart when either leaves.
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

// Looks at both the bodies a joint was built with and those it names now. A joint moved from one
// body to another still holds the old one in builtB, and a joint waiting for its body has nothing
// built yet.
void PhysicsWorld::markJointsOf(Rigidbody& rb)
{
    for (HingeJoint* j : _joints) {
        HingeJointState& js = *j->_state;
        if (js.builtA == &rb || js.builtB == &rb || j->connectedBody() == &rb || &j->gameObject() == &rb.gameObject())
            js.dirty = true;
    }
}

// Bullet keeps a plain pointer to the constraint, so it has to leave the world before it is freed.
// Both bodies are woken, or a sleeping one would stay hanging where the hinge held it.
void PhysicsWorld::detachJoint(HingeJoint& j)
{
    HingeJointState& s = *j._state;
    if (s.constraint) {
        if (_world)
            _world->removeConstraint(s.constraint.get());
        if (s.builtA && s.builtA->_state->inWorld)
            s.builtA->_state->body->activate(true);
        if (s.builtB && s.builtB->_state->inWorld)
            s.builtB->_state->body->activate(true);
        s.constraint.reset();
    }
    s.builtA = s.builtB = nullptr;
    s.dirty = true;
}

void PhysicsWorld::buildJoint(HingeJoint& j)
{
    HingeJointState& s = *j._state;
    detachJoint(j);
    // Cleared after detachJoint, which sets it. The early returns below leave the joint unbuilt
    // and unmarked until something such as markJointsOf marks it again.
    s.dirty = false;
    Rigidbody* a = j.getComponent<Rigidbody>();
    if (!a || !a->_state->registered || !a->_state->inWorld)
        return; // built when the body enters the world
    Rigidbody* b = j.connectedBody();
    // A joint connected to its own body is treated as fixed to the world.
    if (b == a)
        b = nullptr;
    if (b && (!b->_state->registered || !b->_state->inWorld))
        return;

    const btTransform worldA = a->_state->body->getCenterOfMassTransform();
    const Transform& t = j.transform();
    glm::vec3 axis = t.rotation() * j.axis();
    if (glm::dot(axis, axis) < 1e-12f)
        axis = t.rotation() * glm::vec3(1, 0, 0);
    axis = glm::normalize(axis);
    const btVector3 axisWorld = toBt(axis);
    btVector3 u, v;
    // Gives two unit vectors square to the axis, which become the first two columns of the basis:
    // for axis (0, 0, 1) they are (0, -1, 0) and (1, 0, 0).
    btPlaneSpace1(axisWorld, u, v);
    // Bullet turns the frames about their z axis.
    btMatrix3x3 basisWorld(u.x(), v.x(), axisWorld.x(), u.y(), v.y(), axisWorld.y(), u.z(), v.z(), axisWorld.z());
    const btTransform frameWorldA(basisWorld, toBt(t.transformPoint(j.anchor())));
    // Bullet wants frames relative to the centre of mass: with that at (0, 1, 0), unturned, a
    // world anchor at (0, 3, 0) becomes (0, 2, 0).
    const btTransform frameA = worldA.inverse() * frameWorldA;

    const glm::vec3 connected = j.connectedAnchor();
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (b) {
        const btTransform frameWorldB(basisWorld, toBt(b->transform().transformPoint(connected)));
        frameB = b->_state->body->getCenterOfMassTransform().inverse() * frameWorldB;
        bodyB = b->_state->body.get();
    } else {
        // Without a second body the connected anchor is read as a world point.
        frameB = btTransform(basisWorld, toBt(connected));
    }
    btRigidBody& rbB = bodyB ? *bodyB : btTypedConstraint::getFixedBody();
    // Both frames share one world basis, so the pose at this moment is angle 0 and the limits
    // count from it.
    s.constraint = std::make_unique<btHingeConstraint>(*a->_state->body, rbB, frameA, frameB, false);
    if (j.useLimits())
        s.constraint->setLimit(glm::radians(j.limits().min), glm::radians(j.limits().max));
    // True stops the two linked bodies from colliding with each other.
    _world->addConstraint(s.constraint.get(), true);
    s.builtA = a;
    s.builtB = b;
    a->_state->body->activate(true);
    if (bodyB)
        bodyB->activate(true);
}

} // namespace engine
