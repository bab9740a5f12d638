// Hinges built between bodies in the world, and taken apart when either leaves.
#include "engine/physics/internal/Joints.h"

#include "engine/object/GameObject.h"
#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {

// Only marks the joint; the work waits for build(), so several changes in a row cost one rebuild.
void Joints::changed(HingeJoint& j) { stateOf(j).dirty = true; }

void Joints::bodyBuilt(const Rigidbody& rb)
{
    for (HingeJoint* j : _registry.joints()) {
        HingeJointState& js = stateOf(*j);
        // The built pointers find hinges already attached to this body; the other two tests find
        // those still waiting for it to enter the world.
        if (js.builtA == &rb || js.builtB == &rb || j->connectedBody() == &rb || &j->gameObject() == &rb.gameObject())
            js.dirty = true;
    }
}

// A Bullet constraint refers to its bodies directly, so it has to go before the body does.
void Joints::detachFrom(const Rigidbody& rb)
{
    for (HingeJoint* j : _registry.joints()) {
        const HingeJointState& js = stateOf(*j);
        if (js.builtA == &rb || js.builtB == &rb)
            detach(*j);
    }
}

void Joints::detach(HingeJoint& j)
{
    HingeJointState& s = stateOf(j);
    if (s.constraint) {
        // The world keeps a bare pointer to the constraint, so it is removed there before being
        // freed below.
        if (_bullet.exists())
            _bullet.world().removeConstraint(s.constraint.get());
        // A sleeping body would hang where the hinge held it, so both sides are woken.
        if (s.builtA && stateOf(*s.builtA).inWorld)
            stateOf(*s.builtA).body->activate(true);
        if (s.builtB && stateOf(*s.builtB).inWorld)
            stateOf(*s.builtB).body->activate(true);
        s.constraint.reset();
    }
    s.builtA = s.builtB = nullptr;
    s.dirty = true;
}

void Joints::detachAll()
{
    for (HingeJoint* j : _registry.joints())
        detach(*j);
}

void Joints::rebuildAll()
{
    for (HingeJoint* j : _registry.joints())
        stateOf(*j).dirty = true;
}

void Joints::build()
{
    for (HingeJoint* j : _registry.joints()) {
        if (stateOf(*j).dirty)
            build(*j);
    }
}

void Joints::build(HingeJoint& j)
{
    HingeJointState& s = stateOf(j);
    detach(j);
    // Must follow detach(), which sets the flag; the other way round the joint would be rebuilt on
    // every pass.
    s.dirty = false;
    Rigidbody* a = j.getComponent<Rigidbody>();
    if (!a || !stateOf(*a).registered || !stateOf(*a).inWorld)
        return; // built when the body enters the world
    Rigidbody* b = j.connectedBody();
    // A joint connected to its own body is pinned to the world instead.
    if (b == a)
        b = nullptr;
    // An absent partner leaves the hinge unbuilt rather than pinned to the world; bodyBuilt()
    // marks it again later.
    if (b && (!stateOf(*b).registered || !stateOf(*b).inWorld))
        return;

    btRigidBody& bodyA = *stateOf(*a).body;
    const btTransform worldA = bodyA.getCenterOfMassTransform();
    const Transform& t = j.transform();
    glm::vec3 axis = t.rotation() * j.axis();
    // An axis shorter than about 1e-6 cannot be normalized reliably, so local x stands in.
    if (glm::dot(axis, axis) < 1e-12f)
        axis = t.rotation() * glm::vec3(1, 0, 0);
    axis = glm::normalize(axis);
    const btVector3 axisWorld = toBt(axis);
    btVector3 u, v;
    // Fills u and v with two directions perpendicular to the axis, completing the basis.
    btPlaneSpace1(axisWorld, u, v);
    // Bullet turns the frames about their z axis.
    btMatrix3x3 basisWorld(u.x(), v.x(), axisWorld.x(), u.y(), v.y(), axisWorld.y(), u.z(), v.z(), axisWorld.z());
    const btTransform frameWorldA(basisWorld, toBt(t.transformPoint(j.anchor())));
    // Bullet wants each frame relative to its body's center of mass, hence the inverse.
    const btTransform frameA = worldA.inverse() * frameWorldA;

    const glm::vec3 connected = j.connectedAnchor();
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (b) {
        // Both frames share one world basis, so the angle starts at 0 in the pose at build time
        // and limits count from there.
        const btTransform frameWorldB(basisWorld, toBt(b->transform().transformPoint(connected)));
        bodyB = stateOf(*b).body.get();
        frameB = bodyB->getCenterOfMassTransform().inverse() * frameWorldB;
    } else {
        // The fixed body stands at the world origin, so world coordinates serve as its local ones.
        frameB = btTransform(basisWorld, toBt(connected));
    }
    btRigidBody& rbB = bodyB ? *bodyB : btTypedConstraint::getFixedBody();
    s.constraint = std::make_unique<btHingeConstraint>(bodyA, rbB, frameA, frameB, false);
    if (j.useLimits())
        s.constraint->setLimit(glm::radians(j.limits().min), glm::radians(j.limits().max));
    // Passing true turns off collisions between the two linked bodies.
    _bullet.world().addConstraint(s.constraint.get(), true);
    // Remembered so that detach() and detachFrom() find the bodies used, even if the connected
    // body has been changed since.
    s.builtA = a;
    s.builtB = b;
    bodyA.activate(true);
    if (bodyB)
        bodyB->activate(true);
}

} // namespace engine
