// Triggers crossed within one step by bodies too fast for the contacts to see it.
#include "engine/physics/internal/TriggerSweep.h"

#include <algorithm>
#include <vector>

#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/PairRules.h"

namespace engine {
namespace {

// Triggers a swept body crossed, whole or in part.
class CrossedTriggers : public btCollisionWorld::ConvexResultCallback {
public:
    CrossedTriggers(const PairRules& rules, const ObjectTag& mover) : _rules(rules), _mover(mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const ObjectTag* tag = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return tag && tag->trigger && tag->collider && _rules.allowed(_mover, *tag) && isLive(tag->collider);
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
    const PairRules& _rules;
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

bool TriggerSweep::overlapsNow(btCollisionObject& body, const btCollisionObject& other)
{
    OverlapTest test;
    _bullet.world().contactPairTest(&body, const_cast<btCollisionObject*>(&other), test);
    return test.touching;
}

void TriggerSweep::sweep(ContactTracker& contacts)
{
    for (Rigidbody* rb : _registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        btRigidBody& body = *s.body;
        if (!s.inWorld || rb->isKinematic() || s.solids.empty() || body.getCcdSweptSphereRadius() <= 0.0f)
            continue;
        const btVector3 to = body.getWorldTransform().getOrigin();
        const btScalar reach = 2.0f * body.getCcdMotionThreshold();
        if ((to - s.preStepOrigin).length2() <= reach * reach)
            continue;
        btSphereShape probe(body.getCcdSweptSphereRadius());
        CrossedTriggers sweep(_rules, s.tag);
        _bullet.world().convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), s.preStepOrigin),
                                        btTransform(btQuaternion::getIdentity(), to), sweep);
        for (std::size_t i = 0; i < sweep.hit.size(); ++i) {
            // A trigger the body ends the step inside is no pass: the next step's contacts, taken
            // before that step moves anything, report its enter.
            if (overlapsNow(body, *sweep.objects[i]))
                continue;
            contacts.passedThrough(*s.solids.front(), *sweep.hit[i]);
        }
    }
}

} // namespace engine
