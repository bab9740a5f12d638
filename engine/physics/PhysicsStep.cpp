// One fixed step: sync, simulate, write back, report contacts.
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

void PhysicsWorld::sync(bool forStep)
{
    if (_locked)
        return;
    resolveAttachments();

    // Take apart everything that changed first: a body's compound may still point at the
    // shape of a collider that is about to be rebuilt for another body.
    for (Rigidbody* rb : _bodies) {
        if (rb->_state->dirty)
            detachBody(*rb);
    }
    for (Collider* c : _colliders) {
        if (c->_state->dirty)
            removeColliderObject(*c);
    }
    for (Rigidbody* rb : _bodies) {
        if (rb->_state->dirty)
            rebuildBody(*rb);
    }
    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        if (s.owner) {
            s.dirty = false;
            continue;
        }
        if (s.dirty)
            buildStatic(*c);
    }
    refreshLayers();
    syncPoses(forStep);
    for (HingeJoint* j : _joints) {
        if (j->_state->dirty)
            buildJoint(*j);
    }
}

void PhysicsWorld::step(float dt)
{
    if (!(dt > 0.0f))
        return;
    if (dt != _dampingDt) {
        _dampingDt = dt;
        for (Rigidbody* rb : _bodies)
            applyDamping(*rb);
    }
    sync(true);
    for (Rigidbody* rb : _bodies) {
        rb->_state->preStepVelocity = toGlm(rb->_state->body->getLinearVelocity());
        rb->_state->preStepOrigin = rb->_state->body->getWorldTransform().getOrigin();
    }

    _locked = true;
    _world->stepSimulation(dt, 0, dt);
    writeBack();
    _contacts.collect(*_dispatcher);
    if (_triggerObjects > 0)
        sweepTriggers();
    _contacts.dispatch();
    _locked = false;
    runDeferred();
}

} // namespace engine
