// Colliders attached to their bodies, and Bullet bodies and scenery built from them.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal/BodyBuilder.h"

#include "engine/object/GameObject.h"
#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/Joints.h"

namespace engine {
namespace {

// Speeds under which a body counts as resting, and may fall asleep after two seconds.
constexpr float SLEEP_LINEAR = 0.1f;
// In radians per second, where the linear limit is in world units per second.
constexpr float SLEEP_ANGULAR = 0.1f;
// Group bit 1 tested against a mask with all bits set accepts every pair built here, so Bullet's
// own group test never separates objects; the layer in each ObjectTag is kept apart from it.
constexpr int FILTER_GROUP = 1;
constexpr int FILTER_MASK = -1;

// Turns a drag coefficient into Bullet's damping. Bullet scales velocity by pow(1 - damping, dt)
// each step, so this value makes that factor exactly 1 / (1 + drag * dt). With drag 1 and dt 0.02,
// damping is about 0.628 and one step keeps about 0.980 of the speed. The result depends on dt and
// must be recomputed when the step length changes.
float dampingFor(float drag, float dt)
{
    // Also keeps a zero step length away from the division in the exponent.
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Builds a per-axis multiplier for applyConstraints: 0 for a frozen axis, 1 for a free one.
btVector3 freeAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z)
{
    return {hasAny(c & x) ? 0.0f : 1.0f, hasAny(c & y) ? 0.0f : 1.0f, hasAny(c & z) ? 0.0f : 1.0f};
}

// Tells whether the ancestors of t are still the ones recorded in chain, nearest parent first.
// Pointers are compared, not poses, so moving an ancestor leaves the chain matching while
// reparenting at any level breaks it.
bool chainMatches(const Transform& t, const std::vector<const Transform*>& chain)
{
    std::size_t i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
        if (i >= chain.size() || chain[i] != p)
            return false;
    }
    // The loop catches a longer or different ancestry; this catches one that became shorter, such
    // as a collider moved to the top level.
    return i == chain.size();
}

// The nearest active body wins, starting with the collider's own object. A disabled body is
// stepped over, so its colliders fall to a body further up, or to none, which makes them static.
Rigidbody* findOwner(const Collider& c)
{
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().getComponent<Rigidbody>();
        if (rb && rb->isActiveAndEnabled())
            return rb;
    }
    return nullptr;
}

} // namespace

// Creates the Bullet body once with placeholder mass, inertia and the empty shape; rebuildBody
// later sets the real ones on this same object. Bullet keeps raw pointers to the empty shape and
// the tag, so both must stay at a fixed address for as long as the body lives.
RigidbodyState::RigidbodyState()
{
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &empty, btVector3(0.1f, 0.1f, 0.1f));
    body = std::make_unique<btRigidBody>(info);
    body->setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    body->setUserPointer(&tag);
}

RigidbodyState::~RigidbodyState() = default;

// Only marks work: the body joins the Bullet world at the next build(). Attachments are resolved
// again because colliders below it may now belong to it.
void BodyBuilder::entered(Rigidbody& rb)
{
    RigidbodyState& s = stateOf(rb);
    s.dirty = true;
    // A body coming back to the world starts at rest.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.body->clearForces();
    _attachDirty = true;
}

// With no owner recorded, resolveAttachments sees any body it finds as a change and marks that
// body for rebuilding too.
void BodyBuilder::entered(Collider& c)
{
    ColliderState& s = stateOf(c);
    s.dirty = true;
    s.owner = nullptr;
    _attachDirty = true;
}

// Returns the body whose shape list still includes this collider, or null for a static one, so the
// caller can take that body out of the world.
Rigidbody* BodyBuilder::leaving(Collider& c)
{
    ColliderState& s = stateOf(c);
    _attachDirty = true;
    // The owner's compound still points at this collider's shape: the body comes out too until
    // the next sync rebuilds it without the shape.
    Rigidbody* owner = s.owner;
    s.owner = nullptr;
    return owner;
}

// Clears the back pointers to this body, since colliderChanged, materialChanged and
// resolveAttachments all follow a non-null owner.
void BodyBuilder::release(Rigidbody& rb)
{
    for (Collider* c : _registry.colliders()) {
        if (stateOf(*c).owner == &rb)
            stateOf(*c).owner = nullptr;
    }
}

// Searches the bodies' lists instead of using the collider's owner, because leaving() may already
// have cleared it. The collider must still be alive here: detachBody also removes the objects of
// the body's triggers, and this may be one of them.
void BodyBuilder::release(Collider& c)
{
    for (Rigidbody* rb : _registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        if (std::find(s.solids.begin(), s.solids.end(), &c) != s.solids.end() ||
            std::find(s.triggers.begin(), s.triggers.end(), &c) != s.triggers.end()) {
            detachBody(*rb);
            s.dirty = true;
            std::erase(s.solids, &c);
            std::erase(s.triggers, &c);
        }
    }
}

void BodyBuilder::bodyChanged(Rigidbody& rb) { stateOf(rb).dirty = true; }

// An owned collider's shape is part of its body, so the body must be rebuilt with it; marking the
// collider alone would rebuild only a static one.
void BodyBuilder::colliderChanged(Collider& c)
{
    ColliderState& s = stateOf(c);
    s.shapeDirty = true;
    s.dirty = true;
    if (s.owner)
        stateOf(*s.owner).dirty = true;
}

// Material values are written straight onto the live object, without a rebuild. Anything out of
// the world is skipped, as rebuildBody and buildStatic apply the material when they add it.
void BodyBuilder::materialChanged(Collider& c)
{
    ColliderState& s = stateOf(c);
    if (s.owner && stateOf(*s.owner).inWorld)
        applyMaterial(*stateOf(*s.owner).body, stateOf(*s.owner).solids);
    else if (!s.owner && s.objectInWorld)
        applyMaterial(*s.object, {&c});
}

// Bullet multiplies the two sides' values; the game wants their average. Giving each object the
// square root of a shared value makes the product that value, so only objects with another
// material (or parts with mixed ones) pay for the per-contact callback.
void BodyBuilder::applyMaterial(btCollisionObject& object, const std::vector<Collider*>& colliders)
{
    float friction = Collider::DEFAULT_FRICTION;
    float bounciness = 0.0f;
    bool uniform = true;
    if (!colliders.empty()) {
        friction = colliders.front()->friction();
        bounciness = colliders.front()->bounciness();
        // Exact comparison with the first collider. Mixed parts leave the first one's values on
        // the object, and the callback flag is set for them.
        for (const Collider* c : colliders)
            uniform &= c->friction() == friction && c->bounciness() == bounciness;
    }
    object.setFriction(std::sqrt(friction));
    object.setRestitution(std::sqrt(bounciness));
    const bool custom = !uniform || friction != Collider::DEFAULT_FRICTION || bounciness != 0.0f;
    const int flags = object.getCollisionFlags();
    object.setCollisionFlags(custom ? (flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK)
                                    : (flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK));
}

void BodyBuilder::setGravity(const glm::vec3& g)
{
    _gravity = g;
    // Bullet only hands new gravity to awake bodies; sleeping ones would keep the old one.
    for (Rigidbody* rb : _registry.bodies())
        applyGravity(*rb);
}

// Damping is derived from the step length, so every body needs a new value; an unchanged length
// costs nothing.
void BodyBuilder::setStepLength(float dt)
{
    if (dt == _dampingDt)
        return;
    _dampingDt = dt;
    for (Rigidbody* rb : _registry.bodies())
        applyDamping(*rb);
}

// Brings the Bullet world in line with all changes marked since the last call. The order matters:
// owners are settled first, then stale objects come out, then bodies and static colliders go in.
void BodyBuilder::build()
{
    resolveAttachments();

    // Take apart everything that changed first: a body's compound may still point at the
    // shape of a collider that is about to be rebuilt for another body.
    for (Rigidbody* rb : _registry.bodies()) {
        if (stateOf(*rb).dirty)
            detachBody(*rb);
    }
    // A static collider that now belongs to a body must lose its own object here. rebuildBody
    // removes separate objects only for triggers, so a solid one would otherwise be in the world
    // twice.
    for (Collider* c : _registry.colliders()) {
        if (stateOf(*c).dirty)
            removeColliderObject(*c);
    }
    for (Rigidbody* rb : _registry.bodies()) {
        if (stateOf(*rb).dirty)
            rebuildBody(*rb);
    }
    for (Collider* c : _registry.colliders()) {
        ColliderState& s = stateOf(*c);
        // An owned collider has no static object to build. Its change also marked the owner, which
        // the loop above has rebuilt.
        if (s.owner) {
            s.dirty = false;
            continue;
        }
        if (s.dirty)
            buildStatic(*c);
    }
    refreshLayers();
}

// Rebuilds one body at once, whether or not it is marked dirty. It uses the owners already
// recorded and does not resolve attachments.
void BodyBuilder::rebuild(Rigidbody& rb)
{
    detachBody(rb);
    rebuildBody(rb);
}

// Takes everything out but keeps the Bullet objects and cached shapes for reuse.
void BodyBuilder::detachAll()
{
    for (Rigidbody* rb : _registry.bodies())
        detachBody(*rb);
    for (Collider* c : _registry.colliders())
        removeColliderObject(*c);
}

// Marks everything for the next build() and adds nothing itself. Call it with no trigger still
// flagged as in the world, as after detachAll: the count restarts at 0, and a later removal would
// take it below that.
void BodyBuilder::rebuildAll()
{
    _triggerObjects = 0;
    for (Rigidbody* rb : _registry.bodies())
        stateOf(*rb).dirty = true;
    for (Collider* c : _registry.colliders())
        stateOf(*c).dirty = true;
    _attachDirty = true;
}

// Compares each object's layer with the one in its tag. Bullet keeps overlapping pairs it has
// already accepted, so a new layer takes effect only once the broadphase proxy is refreshed and
// its pairs are found again.
void BodyBuilder::refreshLayers()
{
    for (Rigidbody* rb : _registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        if (s.inWorld && s.tag.layer != rb->gameObject().layer()) {
            s.tag.layer = rb->gameObject().layer();
            _bullet.world().refreshBroadphaseProxy(s.body.get());
            // A sleeping body would not react to the change, for example when the floor under it
            // no longer collides with it.
            if (!rb->isKinematic())
                s.body->activate(true);
        }
    }
    for (Collider* c : _registry.colliders()) {
        ColliderState& s = stateOf(*c);
        if (s.objectInWorld && s.tag.layer != c->gameObject().layer()) {
            s.tag.layer = c->gameObject().layer();
            _bullet.world().refreshBroadphaseProxy(s.object.get());
        }
    }
}

// Finds the owner of each collider again, but only if something entered or left, or an ancestor
// chain differs from the recorded one. Comparing chains is how reparenting is noticed here.
void BodyBuilder::resolveAttachments()
{
    bool changed = _attachDirty;
    if (!changed) {
        for (Collider* c : _registry.colliders()) {
            if (!chainMatches(c->transform(), stateOf(*c).chain)) {
                changed = true;
                break;
            }
        }
    }
    if (!changed)
        return;
    _attachDirty = false;
    for (Collider* c : _registry.colliders()) {
        ColliderState& s = stateOf(*c);
        s.chain.clear();
        for (const Transform* p = c->transform().parent(); p; p = p->parent())
            s.chain.push_back(p);
        Rigidbody* owner = findOwner(*c);
        // An active body that is not registered is not built by this class, so the collider is
        // treated as static meanwhile.
        if (owner && !stateOf(*owner).registered)
            owner = nullptr;
        if (owner == s.owner)
            continue;
        // Both ends of a move need rebuilding: a collider going from one body to another marks the
        // old body, the new body and itself.
        if (s.owner)
            stateOf(*s.owner).dirty = true;
        if (owner)
            stateOf(*owner).dirty = true;
        s.owner = owner;
        s.dirty = true;
    }
    // Bodies whose colliders all went elsewhere still need a rebuild; the loop above marked them.
}

// Reuses the cached shape unless the description, the convexity or the scale changed. Scale is
// compared here instead of being flagged, so a scale change takes effect only when a rebuild
// reaches this call. The volume is refreshed along with the shape and later weights the body's
// centre of mass and inertia.
void BodyBuilder::ensureShape(Collider& c, bool convex)
{
    ColliderState& s = stateOf(c);
    const glm::vec3 scale = colliderScale(c);
    if (!s.shapeDirty && s.built.shape && s.builtConvex == convex && s.builtScale == scale)
        return;
    const ColliderShape desc = c.shape();
    buildShape(desc, scale, convex, s.built);
    s.volume = shapeVolume(desc, scale);
    s.builtConvex = convex;
    s.builtScale = scale;
    s.shapeDirty = false;
}

// Can be called repeatedly: the in-world flag guards both the removal and the count. The flag and
// count are updated even when the Bullet world no longer exists.
void BodyBuilder::removeColliderObject(Collider& c)
{
    ColliderState& s = stateOf(c);
    if (s.objectInWorld && _bullet.exists()) {
        // Neighbours must be woken before the removal, while their contacts with this object still
        // exist; otherwise a sleeping body could stay hanging where its support was.
        _bullet.wakeTouching(s.object.get());
        _bullet.world().removeCollisionObject(s.object.get());
    }
    // The tag holds what was counted when the object was added; the collider's own trigger setting
    // may have changed since.
    if (s.objectInWorld && s.tag.trigger)
        --_triggerObjects;
    s.objectInWorld = false;
}

// Takes the body, its joints and its trigger objects out of the world, and does no harm to a body
// already out. Joints go first because they refer to the Bullet body.
void BodyBuilder::detachBody(Rigidbody& rb)
{
    RigidbodyState& s = stateOf(rb);
    _joints.detachFrom(rb);
    if (s.inWorld && _bullet.exists()) {
        _bullet.wakeTouching(s.body.get());
        _bullet.world().removeRigidBody(s.body.get());
    }
    s.inWorld = false;
    // The body must stop pointing at the compound before the compound is freed on the next line.
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider* t : s.triggers)
        removeColliderObject(*t);
    // Out of the world the lists would only go stale; the next build gathers them again.
    s.solids.clear();
    s.triggers.clear();
}

// Gathers the owned colliders, builds one shape around their centre of mass and adds the body to
// the world. The body must be detached first, as build() and rebuild() do, since it is added
// without checking whether it is already there.
void BodyBuilder::rebuildBody(Rigidbody& rb)
{
    RigidbodyState& s = stateOf(rb);
    s.dirty = false;
    s.solids.clear();
    s.triggers.clear();
    for (Collider* c : _registry.colliders()) {
        if (stateOf(*c).owner == &rb)
            (c->isTrigger() ? s.triggers : s.solids).push_back(c);
    }

    const Transform& t = rb.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    const glm::quat qi = glm::inverse(q);
    struct Part {
        glm::vec3 pos;
        glm::quat rot;
    };
    std::vector<Part> parts;
    parts.reserve(s.solids.size());
    float totalVolume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (Collider* c : s.solids) {
        ensureShape(*c, true);
        // Pose of the part relative to the Rigidbody's transform, with the world rotation undone.
        const Part part{qi * (colliderWorldPosition(*c) - p), glm::normalize(qi * colliderWorldRotation(*c))};
        parts.push_back(part);
        totalVolume += stateOf(*c).volume;
        weighted += part.pos * stateOf(*c).volume;
    }
    // Volume-weighted average of the part positions: volumes 1 at x = 0 and 3 at x = 4 give 12 / 4
    // = 3. Triggers take no part. Without any volume the first part's position stands in, which
    // avoids dividing by zero.
    if (totalVolume > 0.0f)
        s.com = weighted / totalVolume;
    else
        s.com = parts.empty() ? glm::vec3(0.0f) : parts.front().pos;

    btCollisionShape* shape = &s.empty;
    // A lone part that is not rotated against the body can be used directly, without a compound. A
    // quaternion and its negative are the same rotation, hence the test on |w|; the tolerance
    // allows about 0.16 degrees.
    const bool single = parts.size() == 1 && std::abs(std::abs(parts[0].rot.w) - 1.0f) < 1e-6f;
    if (single) {
        shape = stateOf(*s.solids[0]).built.shape.get();
        s.com = parts[0].pos;
    } else if (!parts.empty()) {
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        // Bullet puts a body's origin at its centre of mass, so children are shifted by it: with
        // the centre at x = 3, parts at 0 and 4 go to -3 and 1. Children keep the order of solids,
        // which applyMass relies on.
        for (std::size_t i = 0; i < parts.size(); ++i)
            s.compound->addChildShape(toBt(parts[i].pos - s.com, parts[i].rot), stateOf(*s.solids[i]).built.shape.get());
        shape = s.compound.get();
    }
    s.body->setCollisionShape(shape);

    btRigidBody& body = *s.body;
    int flags = body.getCollisionFlags();
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A body without solid colliders still moves but pushes nothing.
    if (parts.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb.isKinematic()) {
        // Must come before setCollisionFlags: mass 0 makes Bullet set the static flag, and writing
        // the flags afterwards clears it again.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Mass 0 marks a body static; kinematic bodies must stay on the moving list so that
        // Bullet works out their velocity from each move.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        applyMass(rb);
    }
    applyMaterial(body, s.solids);
    // The Bullet pose is that of the centre of mass, not of the transform, so the offset is
    // rotated into world space and added.
    body.setCenterOfMassTransform(toBt(p + q * s.com, q));

    s.tag = ObjectTag{};
    s.tag.body = &rb;
    s.tag.owner = &rb;
    s.tag.layer = rb.gameObject().layer();
    s.tag.moving = true;
    s.tag.dynamic = !rb.isKinematic();
    s.tag.empty = parts.empty();

    // Continuous collision for fast small bodies: a sweep kicks in once a step moves the body
    // further than half its thinnest extent.
    float thinnest = INFINITY;
    for (Collider* c : s.solids) {
        glm::vec3 lo, hi;
        shapeLocalBox(c->shape(), colliderScale(*c), lo, hi);
        const glm::vec3 he = (hi - lo) * 0.5f;
        thinnest = std::min({thinnest, he.x, he.y, he.z});
    }
    // With no solids the extent is still infinite and the sweep stays off. A 1 x 1 x 0.2 box has a
    // thinnest half extent of 0.1, giving a motion threshold of 0.05 and a swept sphere of 0.08,
    // which fits inside the box.
    if (!rb.isKinematic() && std::isfinite(thinnest) && thinnest > 0.0f) {
        body.setCcdMotionThreshold(0.5f * thinnest);
        body.setCcdSweptSphereRadius(0.8f * thinnest);
    } else {
        // A threshold of 0 turns Bullet's continuous collision off, which matters when an earlier
        // build had turned it on.
        body.setCcdMotionThreshold(0.0f);
    }

    _bullet.world().addRigidBody(s.body.get(), FILTER_GROUP, FILTER_MASK);
    s.inWorld = true;
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity unless its flag
    // forbids it.
    applyGravity(rb);
    applyDamping(rb);
    applyConstraints(rb);
    // The state is forced because the ordinary setter refuses to leave DISABLE_DEACTIVATION, where
    // a body that was kinematic before would remain stuck. A requested sleep is used up by one
    // build.
    if (rb.isKinematic()) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (s.sleepRequested) {
        body.forceActivationState(ISLAND_SLEEPING);
        s.sleepRequested = false;
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }

    const btTransform bodyWorld = body.getCenterOfMassTransform();
    for (Collider* c : s.solids) {
        ColliderState& cs = stateOf(*c);
        cs.onBodyObject = &c->gameObject() == &rb.gameObject();
        cs.poseVersion = c->transform().poseVersion();
    }
    // Triggers stay out of the body's shape and get objects of their own, so they add no mass and
    // no contact response.
    for (Collider* c : s.triggers) {
        ColliderState& cs = stateOf(*c);
        ensureShape(*c, true);
        removeColliderObject(*c);
        if (!cs.object)
            cs.object = std::make_unique<btCollisionObject>();
        cs.object->setCollisionShape(cs.built.shape.get());
        cs.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        cs.tag = ObjectTag{};
        cs.tag.collider = c;
        cs.tag.owner = &rb;
        cs.tag.layer = c->gameObject().layer();
        cs.tag.trigger = true;
        cs.tag.moving = true;
        cs.tag.dynamic = !rb.isKinematic();
        cs.object->setUserPointer(&cs.tag);
        // Relative to the centre of mass, since it is multiplied by the Bullet body's transform
        // and not by the Rigidbody's.
        const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
        cs.relative = toBt(rel, glm::normalize(qi * colliderWorldRotation(*c)));
        cs.object->setWorldTransform(bodyWorld * cs.relative);
        cs.object->forceActivationState(DISABLE_DEACTIVATION);
        _bullet.world().addCollisionObject(cs.object.get(), FILTER_GROUP, FILTER_MASK);
        cs.objectInWorld = true;
        ++_triggerObjects;
        cs.onBodyObject = &c->gameObject() == &rb.gameObject();
        cs.poseVersion = c->transform().poseVersion();
    }
    s.poseVersion = t.poseVersion();
    // Comes last, when the body is in the world with its final mass and pose; it is the
    // counterpart of detachFrom in detachBody.
    _joints.bodyBuilt(rb);
}

// Builds a collider without a body as a fixed object. The old object leaves the world before its
// shape may be replaced, and is then reused.
void BodyBuilder::buildStatic(Collider& c)
{
    ColliderState& s = stateOf(c);
    s.dirty = false;
    removeColliderObject(c);
    // Triggers must know what is inside them, which only a convex shape can tell.
    ensureShape(c, c.isTrigger());
    if (!s.object)
        s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.built.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    applyMaterial(*s.object, {&c});
    s.tag = ObjectTag{};
    s.tag.collider = &c;
    s.tag.layer = c.gameObject().layer();
    s.tag.trigger = c.isTrigger();
    s.object->setUserPointer(&s.tag);
    s.object->setWorldTransform(toBt(colliderWorldPosition(c), colliderWorldRotation(c)));
    _bullet.world().addCollisionObject(s.object.get(), FILTER_GROUP, FILTER_MASK);
    s.object->forceActivationState(ISLAND_SLEEPING);
    s.objectInWorld = true;
    if (s.tag.trigger)
        ++_triggerObjects;
    s.poseVersion = c.transform().poseVersion();
    s.onBodyObject = false;
}

// Sets mass and inertia from the shape now on the body, so rebuildBody calls it after setting the
// shape. A kinematic body must keep mass 0 and is left alone.
void BodyBuilder::applyMass(Rigidbody& rb)
{
    RigidbodyState& s = stateOf(rb);
    btRigidBody& body = *s.body;
    if (rb.isKinematic())
        return;
    const float mass = rb.mass();
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (s.compound) {
        // Sum each part's inertia about the centre of mass, sharing the mass by volume. Bullet
        // wants a diagonal tensor in the body frame, so the cross terms are dropped.
        float total = 0.0f;
        for (Collider* c : s.solids)
            total += stateOf(*c).volume;
        glm::mat3 sum(0.0f);
        for (int i = 0; i < s.compound->getNumChildShapes(); ++i) {
            // Child i and solids[i] are the same part. If no part has volume, the mass is split
            // equally.
            const float share = total > 0.0f ? stateOf(*s.solids[static_cast<std::size_t>(i)]).volume / total
                                             : 1.0f / static_cast<float>(s.compound->getNumChildShapes());
            const float m = mass * share;
            btVector3 local;
            s.compound->getChildShape(i)->calculateLocalInertia(m, local);
            const btTransform& ct = s.compound->getChildTransform(i);
            glm::mat3 r;
            // Bullet matrices are indexed row first and glm ones column first, so the indices
            // swap.
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row)
                    r[col][row] = ct.getBasis()[row][col];
            const glm::mat3 d(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            const glm::vec3 o = toGlm(ct.getOrigin());
            // Rotates the part's inertia into the body frame, then adds the parallel axis term for
            // its offset. A part of mass 2 at (3, 0, 0) adds 18 about y and z and nothing about x.
            sum += r * d * glm::transpose(r) + m * (glm::dot(o, o) * glm::mat3(1.0f) - glm::outerProduct(o, o));
        }
        inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    } else if (shape && shape != &s.empty) {
        shape->calculateLocalInertia(mass, inertia);
    } else {
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass; // a solid ball of radius 0.5
    }
    // Bullet reads an inertia of 0 as an axis that cannot turn, so each axis gets a small minimum.
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    body.setMassProps(mass, inertia);
    // setMassProps changes only the local inertia; this carries it over to the world-space tensor.
    body.updateInertiaTensor();
}

void BodyBuilder::applyDamping(Rigidbody& rb)
{
    stateOf(rb).body->setDamping(dampingFor(rb.drag(), _dampingDt), dampingFor(rb.angularDrag(), _dampingDt));
}

// The flag has to match the value: without it, a later gravity change on the Bullet world would
// overwrite the zero given to a body that ignores gravity.
void BodyBuilder::applyGravity(Rigidbody& rb)
{
    btRigidBody& body = *stateOf(rb).body;
    if (rb.useGravity() && !rb.isKinematic()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(_gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// The factors stop later forces and impulses on frozen axes but leave existing speed alone, so the
// velocities are masked as well. Freezing position y gives (1, 0, 1) and turns a velocity of (2,
// -3, 0) into (2, 0, 0).
void BodyBuilder::applyConstraints(Rigidbody& rb)
{
    using C = RigidbodyConstraints;
    btRigidBody& body = *stateOf(rb).body;
    const C c = rb.constraints();
    const btVector3 lin = freeAxes(c, C::FREEZE_POSITION_X, C::FREEZE_POSITION_Y, C::FREEZE_POSITION_Z);
    const btVector3 ang = freeAxes(c, C::FREEZE_ROTATION_X, C::FREEZE_ROTATION_Y, C::FREEZE_ROTATION_Z);
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
}

} // namespace engine
