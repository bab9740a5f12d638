// Triggers crossed within one step by bodies too fast for the contacts to see it.
#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {
namespace {

// Triggers a swept body crossed, whole or in part.
class TriggerSweep : public btCollisionWorld::ConvexResultCallback {
public:
    TriggerSweep(const PhysicsWorld& w, const ObjectTag& mover) : _w(w), _mover(mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const ObjectTag* tag = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return tag && tag->trigger && tag->collider && _w.pairAllowed(_mover, *tag) && PhysicsWorld::live(tag->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override
    {
        Collider* c = tagOf(r.m_hitCollisionObject)->collider;
        if (std::find(hit.begin(), hit.end(), c) == hit.end()) {
            hit.push_back(c);
            objects.push_back(r.m_hitCollisionObject);
        }
        return m_closestHitFraction; // all of them, not the nearest
    }

    std::vector<Collider*> hit;
    std::vector<const btCollisionObject*> objects;

private:
    const PhysicsWorld& _w;
    const ObjectTag& _mover;
};

struct OverlapTest : btCollisionWorld::ContactResultCallback {
    OverlapTest()
    {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override
    {
        // The same closeness that makes the next step's contacts report an enter.
        touching = touching || p.getDistance() <= ContactTracker::ENTER_DISTANCE;
        return 0.0f;
    }
    bool touching = false;
};

} // namespace

bool PhysicsWorld::overlapsNow(btCollisionObject& body, const btCollisionObject& other)
{
    OverlapTest test;
    _world->contactPairTest(&body, const_cast<btCollisionObject*>(&other), test);
    return test.touching;
}

// A fast body can jump clean over a thin trigger between two steps. Sweep those that moved
// further than their thinnest extent and report what they crossed.
void PhysicsWorld::sweepTriggers()
{
    for (Rigidbody* rb : _bodies) {
        RigidbodyState& s = *rb->_state;
        btRigidBody& body = *s.body;
        if (!s.inWorld || rb->_isKinematic || s.solids.empty() || body.getCcdSweptSphereRadius() <= 0.0f)
            continue;
        const btVector3 to = body.getWorldTransform().getOrigin();
        const btScalar reach = 2.0f * body.getCcdMotionThreshold();
        if ((to - s.preStepOrigin).length2() <= reach * reach)
            continue;
        btSphereShape probe(body.getCcdSweptSphereRadius());
        TriggerSweep sweep(*this, s.tag);
        _world->convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), s.preStepOrigin),
                                btTransform(btQuaternion::getIdentity(), to), sweep);
        for (std::size_t i = 0; i < sweep.hit.size(); ++i) {
            // A trigger the body ends the step inside is no pass: the next step's contacts, taken
            // before that step moves anything, report its enter.
            if (overlapsNow(body, *sweep.objects[i]))
                continue;
            _contacts.passedThrough(*s.solids.front(), *sweep.hit[i]);
        }
    }
}

} // namespace engine
