/*
 * Answers ray, sphere-sweep and overlap questions against the Bullet world, and passes the
 * world-wide settings on to the shared PhysicsWorld. A query syncs the world first, then runs a
 * Bullet test with a collector that turns raw results into colliders. Filtering happens twice: on
 * whole objects before their shapes are tested, and on the single collider once a hit names it.
 * Lists are sorted before they are handed out, and the single-hit calls take the front entry.
 * Sphere casts build on the overlap test, which supplies the hits at the start.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cstring>

#include "engine/math/Ray.h"
#include "engine/object/GameObject.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {
namespace {

// Rays and sweeps need an end; this is far beyond any play field.
constexpr float MAX_QUERY_DISTANCE = 1.0e5f;

struct QueryFilter {
    int mask;
    bool triggers;

    // The coarse test, made on an object before Bullet looks at its shape. It may let too much
    // through, but a rejected object gives no hits at all, so it must not turn away a body that
    // has a wanted part.
    bool wantsObject(const btBroadphaseProxy* proxy) const
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
        if (!tag || tag->empty)
            return false;
        // A body's parts may sit on other layers: those are checked hit by hit.
        if (tag->collider)
            return wants(tag->collider);
        return true;
    }

    // The exact test on one collider. isLive has to stay first, since the later checks read
    // through c.
    bool wants(const Collider* c) const
    {
        return isLive(c) && (triggers || !c->isTrigger()) && LayerMask::contains(mask, c->gameObject().layer());
    }
};

bool hitsTriggers(QueryTriggerInteraction q)
{
    switch (q) {
    case QueryTriggerInteraction::IGNORE:
        return false;
    case QueryTriggerInteraction::COLLIDE:
        return true;
    case QueryTriggerInteraction::USE_GLOBAL:
        break;
    }
    return PhysicsWorld::get().queriesHitTriggers;
}

// Brings pending changes and moved transforms into Bullet before a query; going to
// PhysicsWorld::get() directly would test against old poses.
PhysicsWorld& prepared()
{
    PhysicsWorld& w = PhysicsWorld::get();
    w.sync(false);
    return w;
}

// The default of infinity becomes 1e5, because a hit fraction can't be scaled by an infinite
// length. NaN becomes 0 here, as std::min would hand it back unchanged. Negative lengths pass
// through and are turned away by the callers.
float queryLength(float maxDistance) { return std::min(std::isnan(maxDistance) ? 0.0f : maxDistance, MAX_QUERY_DISTANCE); }

bool sortByDistance(const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; }

// Gathers every hit, or just the nearest when `all` is false. `point` is not set here: castRay
// fills it in after the test.
class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(QueryFilter f, float length, bool all) : _filter(f), _length(length), _all(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.wantsObject(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // On a compound body this index tells which child was hit, and colliderOf uses it to find
        // the part.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, child);
        // Handing back the fraction unchanged keeps the ray at its present length, so an unwanted
        // trigger at 0.2 does not hide a wall at 0.5.
        if (!_filter.wants(c))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        // Bullet reports how far along the ray the hit lies: 0.25 of a 40 unit ray is distance 10.
        hit.distance = r.m_hitFraction * _length;
        hit.normal = glm::normalize(toGlm(n));
        // The closest fraction stays at its starting value of 1 in this mode, so a near hit does
        // not cut off those behind it.
        if (_all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        // Lowering the fraction lets Bullet skip what lies farther away, and assign keeps the list
        // at one entry.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, hit);
        }
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    QueryFilter _filter;
    float _length;
    bool _all;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(QueryFilter f, float length) : _filter(f), _length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.wantsObject(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject, child);
        if (!_filter.wants(c))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = r.m_hitFraction * _length;
        // Bullet passes this point in world space despite its name, so it is taken as it is, while
        // the normal may still need turning.
        hit.point = toGlm(r.m_hitPointLocal);
        hit.normal = glm::normalize(toGlm(n));
        hits.push_back(hit);
        return m_closestHitFraction; // keep going: every hit counts
    }

    std::vector<RaycastHit> hits;

private:
    QueryFilter _filter;
    float _length;
};

// Collects each touching collider once. Bullet calls in for every contact point, so one collider
// can come up several times.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(QueryFilter f, const btCollisionObject* probe) : _filter(f), _probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.wantsObject(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override
    {
        if (cp.getDistance() > 0.0f)
            return 0.0f; // near, not touching
        // The probe can be on either side of the pair, so the other side's object and child index
        // have to be picked together.
        const bool probeFirst = w0->getCollisionObject() == _probe;
        Collider* c = colliderOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                               probeFirst ? i1 : i0);
        if (_filter.wants(c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0.0f;
    }

    std::vector<Collider*> found;

private:
    QueryFilter _filter;
    const btCollisionObject* _probe;
};

std::vector<RaycastHit> castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers, bool all)
{
    const float length = queryLength(maxDistance);
    // Tested before the world is synced, so an unusable ray costs nothing. The limit is on the
    // squared length: directions shorter than 1e-6 count as zero, since normalising them would
    // divide by almost nothing.
    if (glm::dot(direction, direction) < 1e-12f || !(length > 0.0f))
        return {};
    const glm::vec3 dir = glm::normalize(direction);
    PhysicsWorld& w = prepared();
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCollector cb({layerMask, hitsTriggers(triggers)}, length, all);
    w.world().rayTest(from, to, cb);
    for (RaycastHit& h : cb.hits)
        h.point = origin + dir * h.distance;
    std::stable_sort(cb.hits.begin(), cb.hits.end(), sortByDistance);
    // A member of a local is not moved on return by itself; without std::move the vector would be
    // copied.
    return std::move(cb.hits);
}

} // namespace

glm::vec3 Physics::gravity() { return PhysicsWorld::get().gravity(); }
void Physics::setGravity(const glm::vec3& g) { PhysicsWorld::get().setGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::get().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool on) { PhysicsWorld::get().queriesHitTriggers = on; }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::get().ignoreLayerCollision(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return PhysicsWorld::get().layersIgnored(a, b); }

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    auto hits = castRay(origin, direction, maxDistance, layerMask, triggers, false);
    // On a miss the caller's hit is left as it was.
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers)
{
    return castRay(origin, direction, maxDistance, layerMask, triggers, true);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers)
{
    // Put this way round, the test turns away NaN as well as negative radii.
    if (!(radius >= 0.0f))
        return {};
    PhysicsWorld& w = prepared();
    // A radius of 0 is allowed and becomes a tiny sphere, which makes the call a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb({layerMask, hitsTriggers(triggers)}, &probe);
    w.world().contactTest(&probe, cb);
    // Bullet finds them in tree order; hand them out in the order they were enabled.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return stateOf(*a).serial < stateOf(*b).serial; });
    return std::move(cb.found);
}

// Start overlaps come first, in the order they were enabled, followed by swept hits from near to
// far. A collider appears once, and one touched at the start keeps its overlap entry even if the
// sweep meets it again.
std::vector<RaycastHit> Physics::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    std::vector<RaycastHit> hits;
    // A zero direction is kept as zero rather than normalised to NaN; the sweep is then skipped
    // and the overlaps get a zero normal.
    const glm::vec3 dir = glm::dot(direction, direction) > 1e-12f ? glm::normalize(direction) : glm::vec3(0.0f);
    for (Collider* c : overlapSphere(origin, radius, layerMask, triggers)) {
        RaycastHit h;
        h.collider = c;
        h.point = origin;
        h.normal = -dir;
        hits.push_back(h);
    }
    const float length = queryLength(maxDistance);
    if (length > 0.0f && dir != glm::vec3(0.0f) && radius > 0.0f) {
        PhysicsWorld& w = prepared();
        btSphereShape sphere(radius);
        const btTransform from(btQuaternion::getIdentity(), toBt(origin));
        const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * length));
        SweepCollector cb({layerMask, hitsTriggers(triggers)}, length);
        w.world().convexSweepTest(&sphere, from, to, cb);
        // Sorting must come before the duplicate check below: the first entry kept for a collider
        // is then its nearest one.
        std::stable_sort(cb.hits.begin(), cb.hits.end(), sortByDistance);
        for (const RaycastHit& h : cb.hits) {
            const bool already = std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& o) { return o.collider == h.collider; });
            if (!already)
                hits.push_back(h);
        }
    }
    return hits;
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    auto hits = sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

void Physics::syncTransforms() { PhysicsWorld::get().sync(false); }

void Physics::reset()
{
    // With no world there is nothing to empty, so none is created just to be reset.
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->reset();
}

std::uint64_t Physics::stateHash()
{
    // FNV-1a over the raw bits, so that two runs agree only when they agree exactly.
    std::uint64_t h = 1469598103934665603ull;
    // Takes the low byte first by shifting, so the byte order of the machine does not matter:
    // 1.0f, 0x3f800000, goes in as 00, 00, 80, 3f. As raw bits count, 0.0 and -0.0 hash
    // differently.
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    PhysicsWorld* w = PhysicsWorld::existing();
    // No world gives the bare seed, the same as a world without bodies.
    if (!w)
        return h;
    // Each body adds 13 floats, and the order of bodies counts: the same poses listed in another
    // order give another hash.
    for (Rigidbody* rb : w->bodies()) {
        const glm::vec3 p = rb->position();
        const glm::quat q = rb->rotation();
        const glm::vec3 v = rb->velocity();
        const glm::vec3 a = rb->angularVelocity();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, a.x, a.y, a.z})
            mix(f);
    }
    return h;
}

} // namespace engine
