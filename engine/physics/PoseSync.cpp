// Poses between transforms and the simulation: scripts moving objects in, simulated poses out.
#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {
namespace {

int depthOf(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

void PhysicsWorld::placeTriggers(Rigidbody& rb, const btTransform& bodyWorld)
{
    for (Collider* c : rb._state->triggers) {
        ColliderState& cs = *c->_state;
        if (!cs.objectInWorld)
            continue;
        cs.object->setWorldTransform(bodyWorld * cs.relative);
        _world->updateSingleAabb(cs.object.get());
    }
}

void PhysicsWorld::syncPoses(bool forStep)
{
    for (Rigidbody* rb : _bodies) {
        RigidbodyState& s = *rb->_state;
        if (!s.inWorld)
            continue;
        btRigidBody& body = *s.body;
        const Transform& t = rb->transform();
        const bool moved = t.poseVersion() != s.poseVersion;
        bool partsMoved = false;
        for (Collider* c : s.solids)
            partsMoved |= !c->_state->onBodyObject && c->transform().poseVersion() != c->_state->poseVersion;
        for (Collider* c : s.triggers)
            partsMoved |= !c->_state->onBodyObject && c->transform().poseVersion() != c->_state->poseVersion;

        if (moved || partsMoved) {
            bool rescaled = false;
            for (Collider* c : s.solids)
                rescaled |= colliderScale(*c) != c->_state->builtScale;
            for (Collider* c : s.triggers)
                rescaled |= colliderScale(*c) != c->_state->builtScale;
            if (rescaled || (partsMoved && !s.compound && !s.solids.empty())) {
                detachBody(*rb);
                rebuildBody(*rb);
                continue;
            }
            const glm::vec3 p = t.position();
            const glm::quat q = t.rotation();
            const glm::quat qi = glm::inverse(q);
            if (partsMoved) {
                // Parts turned or slid on the body (a board swinging on its frame): move them
                // within the compound, keeping the centre of mass where it was.
                for (std::size_t i = 0; i < s.solids.size() && s.compound; ++i) {
                    Collider* c = s.solids[i];
                    const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
                    s.compound->updateChildTransform(static_cast<int>(i),
                                                     toBt(rel, glm::normalize(qi * colliderWorldRotation(*c))), false);
                    c->_state->poseVersion = c->transform().poseVersion();
                }
                if (s.compound)
                    s.compound->recalculateLocalAabb();
                for (Collider* c : s.triggers) {
                    const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
                    c->_state->relative = toBt(rel, glm::normalize(qi * colliderWorldRotation(*c)));
                    c->_state->poseVersion = c->transform().poseVersion();
                }
            }
            const btTransform world = toBt(p + q * s.com, q);
            if (rb->_isKinematic) {
                // A teleport: no velocity for what it lands on.
                body.setWorldTransform(world);
                body.setInterpolationWorldTransform(world);
            } else {
                body.setCenterOfMassTransform(world);
                body.activate(true);
            }
            _world->updateSingleAabb(&body);
            s.poseVersion = t.poseVersion();
        }

        if (forStep && (s.hasMovePosition || s.hasMoveRotation)) {
            const glm::vec3 p = s.hasMovePosition ? s.movePosition : t.position();
            const glm::quat q = s.hasMoveRotation ? glm::normalize(s.moveRotation) : t.rotation();
            const btTransform world = toBt(p + q * s.com, q);
            if (rb->_isKinematic) {
                body.setWorldTransform(world); // the step derives the velocity from the move
            } else {
                body.setCenterOfMassTransform(world);
                body.activate(true);
            }
            _world->updateSingleAabb(&body);
            s.hasMovePosition = s.hasMoveRotation = false;
            s.moved = true;
        }

        if (!s.triggers.empty() && (moved || partsMoved || s.moved || body.isActive()))
            placeTriggers(*rb, body.getWorldTransform());
    }

    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        if (s.owner || !s.objectInWorld || c->transform().poseVersion() == s.poseVersion)
            continue;
        if (colliderScale(*c) != s.builtScale) {
            buildStatic(*c);
            continue;
        }
        wakeTouching(s.object.get()); // what rested on it must notice it moved
        s.object->setWorldTransform(toBt(colliderWorldPosition(*c), colliderWorldRotation(*c)));
        _world->updateSingleAabb(s.object.get());
        s.poseVersion = c->transform().poseVersion();
    }
}

void PhysicsWorld::refreshLayers()
{
    for (Rigidbody* rb : _bodies) {
        RigidbodyState& s = *rb->_state;
        if (s.inWorld && s.tag.layer != rb->gameObject().layer()) {
            s.tag.layer = rb->gameObject().layer();
            _world->refreshBroadphaseProxy(s.body.get());
            if (!rb->_isKinematic)
                s.body->activate(true);
        }
    }
    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        if (s.objectInWorld && s.tag.layer != c->gameObject().layer()) {
            s.tag.layer = c->gameObject().layer();
            _world->refreshBroadphaseProxy(s.object.get());
        }
    }
}

void PhysicsWorld::writeBack()
{
    _writeList.clear();
    bool nested = false;
    for (Rigidbody* rb : _bodies) {
        RigidbodyState& s = *rb->_state;
        if (!s.inWorld)
            continue;
        if ((!rb->_isKinematic && s.body->isActive()) || s.moved) {
            const int d = depthOf(rb->transform());
            nested |= d > 0;
            _writeList.emplace_back(d, rb);
        }
    }
    // Parents first, so that a child placed in world space stays where the simulation put it.
    if (nested)
        std::stable_sort(_writeList.begin(), _writeList.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rb] : _writeList) {
        RigidbodyState& s = *rb->_state;
        const btTransform& w = s.body->getWorldTransform();
        const glm::quat q = toGlm(w.getRotation());
        rb->transform().setPositionAndRotation(toGlm(w.getOrigin()) - q * s.com, q);
        s.moved = false;
    }
    for (auto& [depth, rb] : _writeList) {
        RigidbodyState& s = *rb->_state;
        s.poseVersion = rb->transform().poseVersion();
        for (Collider* c : s.solids)
            c->_state->poseVersion = c->transform().poseVersion();
        for (Collider* c : s.triggers)
            c->_state->poseVersion = c->transform().poseVersion();
    }
}

} // namespace engine
