// Colliders attached to their bodies, and Bullet bodies and scenery built from them.
#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int FILTER_GROUP = 1;
constexpr int FILTER_MASK = -1;

float dampingFor(float drag, float dt)
{
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 freeAxes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z)
{
    return {hasAny(c & x) ? 0.0f : 1.0f, hasAny(c & y) ? 0.0f : 1.0f, hasAny(c & z) ? 0.0f : 1.0f};
}

bool chainMatches(const Transform& t, const std::vector<const Transform*>& chain)
{
    std::size_t i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
        if (i >= chain.size() || chain[i] != p)
            return false;
    }
    return i == chain.size();
}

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

void PhysicsWorld::resolveAttachments()
{
    bool changed = _attachDirty;
    if (!changed) {
        for (Collider* c : _colliders) {
            if (!chainMatches(c->transform(), c->_state->chain)) {
                changed = true;
                break;
            }
        }
    }
    if (!changed)
        return;
    _attachDirty = false;
    for (Collider* c : _colliders) {
        ColliderState& s = *c->_state;
        s.chain.clear();
        for (const Transform* p = c->transform().parent(); p; p = p->parent())
            s.chain.push_back(p);
        Rigidbody* owner = findOwner(*c);
        if (owner && !owner->_state->registered)
            owner = nullptr;
        if (owner == s.owner)
            continue;
        if (s.owner)
            s.owner->_state->dirty = true;
        if (owner)
            owner->_state->dirty = true;
        s.owner = owner;
        s.dirty = true;
    }
    // Bodies whose colliders all went elsewhere still need a rebuild; the loop above marked them.
}

void PhysicsWorld::ensureShape(Collider& c, bool convex)
{
    ColliderState& s = *c._state;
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

// Bodies resting on something that goes away must not hang in the air asleep.
void PhysicsWorld::wakeTouching(const btCollisionObject* object)
{
    const int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object ? m->getBody1() : m->getBody1() == object ? m->getBody0() : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorld::removeColliderObject(Collider& c)
{
    ColliderState& s = *c._state;
    if (s.objectInWorld && _world) {
        wakeTouching(s.object.get());
        _world->removeCollisionObject(s.object.get());
    }
    if (s.objectInWorld && s.tag.trigger)
        --_triggerObjects;
    s.objectInWorld = false;
}

void PhysicsWorld::detachBody(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    for (HingeJoint* j : _joints) {
        if (j->_state->builtA == &rb || j->_state->builtB == &rb)
            detachJoint(*j);
    }
    if (s.inWorld && _world) {
        wakeTouching(s.body.get());
        _world->removeRigidBody(s.body.get());
    }
    s.inWorld = false;
    s.body->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider* t : s.triggers)
        removeColliderObject(*t);
    // Out of the world the lists would only go stale; the next build gathers them again.
    s.solids.clear();
    s.triggers.clear();
}

void PhysicsWorld::rebuildBody(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    s.dirty = false;
    s.solids.clear();
    s.triggers.clear();
    for (Collider* c : _colliders) {
        if (c->_state->owner == &rb)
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
        const Part part{qi * (colliderWorldPosition(*c) - p), glm::normalize(qi * colliderWorldRotation(*c))};
        parts.push_back(part);
        totalVolume += c->_state->volume;
        weighted += part.pos * c->_state->volume;
    }
    if (totalVolume > 0.0f)
        s.com = weighted / totalVolume;
    else
        s.com = parts.empty() ? glm::vec3(0.0f) : parts.front().pos;

    btCollisionShape* shape = &s.empty;
    const bool single = parts.size() == 1 && std::abs(std::abs(parts[0].rot.w) - 1.0f) < 1e-6f;
    if (single) {
        shape = s.solids[0]->_state->built.shape.get();
        s.com = parts[0].pos;
    } else if (!parts.empty()) {
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i)
            s.compound->addChildShape(toBt(parts[i].pos - s.com, parts[i].rot), s.solids[i]->_state->built.shape.get());
        shape = s.compound.get();
    }
    s.body->setCollisionShape(shape);

    btRigidBody& body = *s.body;
    int flags = body.getCollisionFlags();
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (parts.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb._isKinematic) {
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
    body.setCenterOfMassTransform(toBt(p + q * s.com, q));

    s.tag = ObjectTag{};
    s.tag.body = &rb;
    s.tag.owner = &rb;
    s.tag.layer = rb.gameObject().layer();
    s.tag.moving = true;
    s.tag.dynamic = !rb._isKinematic;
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
    if (!rb._isKinematic && std::isfinite(thinnest) && thinnest > 0.0f) {
        body.setCcdMotionThreshold(0.5f * thinnest);
        body.setCcdSweptSphereRadius(0.8f * thinnest);
    } else {
        body.setCcdMotionThreshold(0.0f);
    }

    _world->addRigidBody(s.body.get(), FILTER_GROUP, FILTER_MASK);
    s.inWorld = true;
    applyGravity(rb);
    applyDamping(rb);
    applyConstraints(rb);
    if (rb._isKinematic) {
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
        ColliderState& cs = *c->_state;
        cs.onBodyObject = &c->gameObject() == &rb.gameObject();
        cs.poseVersion = c->transform().poseVersion();
    }
    for (Collider* c : s.triggers) {
        ColliderState& cs = *c->_state;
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
        cs.tag.dynamic = !rb._isKinematic;
        cs.object->setUserPointer(&cs.tag);
        const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
        cs.relative = toBt(rel, glm::normalize(qi * colliderWorldRotation(*c)));
        cs.object->setWorldTransform(bodyWorld * cs.relative);
        cs.object->forceActivationState(DISABLE_DEACTIVATION);
        _world->addCollisionObject(cs.object.get(), FILTER_GROUP, FILTER_MASK);
        cs.objectInWorld = true;
        ++_triggerObjects;
        cs.onBodyObject = &c->gameObject() == &rb.gameObject();
        cs.poseVersion = c->transform().poseVersion();
    }
    s.poseVersion = t.poseVersion();
    markJointsOf(rb);
}

void PhysicsWorld::buildStatic(Collider& c)
{
    ColliderState& s = *c._state;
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
    _world->addCollisionObject(s.object.get(), FILTER_GROUP, FILTER_MASK);
    s.object->forceActivationState(ISLAND_SLEEPING);
    s.objectInWorld = true;
    if (s.tag.trigger)
        ++_triggerObjects;
    s.poseVersion = c.transform().poseVersion();
    s.onBodyObject = false;
}

void PhysicsWorld::applyMass(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    btRigidBody& body = *s.body;
    if (rb._isKinematic)
        return;
    const float mass = rb._mass;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (s.compound) {
        // Sum each part's inertia about the centre of mass, sharing the mass by volume. Bullet
        // wants a diagonal tensor in the body frame, so the cross terms are dropped.
        float total = 0.0f;
        for (Collider* c : s.solids)
            total += c->_state->volume;
        glm::mat3 sum(0.0f);
        for (int i = 0; i < s.compound->getNumChildShapes(); ++i) {
            const float share = total > 0.0f ? s.solids[static_cast<std::size_t>(i)]->_state->volume / total
                                             : 1.0f / static_cast<float>(s.compound->getNumChildShapes());
            const float m = mass * share;
            btVector3 local;
            s.compound->getChildShape(i)->calculateLocalInertia(m, local);
            const btTransform& ct = s.compound->getChildTransform(i);
            glm::mat3 r;
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row)
                    r[col][row] = ct.getBasis()[row][col];
            const glm::mat3 d(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            const glm::vec3 o = toGlm(ct.getOrigin());
            sum += r * d * glm::transpose(r) + m * (glm::dot(o, o) * glm::mat3(1.0f) - glm::outerProduct(o, o));
        }
        inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    } else if (shape && shape != &s.empty) {
        shape->calculateLocalInertia(mass, inertia);
    } else {
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass; // a solid ball of radius 0.5
    }
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
}

void PhysicsWorld::applyDamping(Rigidbody& rb)
{
    rb._state->body->setDamping(dampingFor(rb._drag, _dampingDt), dampingFor(rb._angularDrag, _dampingDt));
}

void PhysicsWorld::applyGravity(Rigidbody& rb)
{
    btRigidBody& body = *rb._state->body;
    if (rb._useGravity && !rb._isKinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(_gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::applyConstraints(Rigidbody& rb)
{
    using C = RigidbodyConstraints;
    btRigidBody& body = *rb._state->body;
    const C c = rb._constraints;
    const btVector3 lin = freeAxes(c, C::FREEZE_POSITION_X, C::FREEZE_POSITION_Y, C::FREEZE_POSITION_Z);
    const btVector3 ang = freeAxes(c, C::FREEZE_ROTATION_X, C::FREEZE_ROTATION_Y, C::FREEZE_ROTATION_Z);
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
}

} // namespace engine
