#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/Census.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Speeds under which a body counts as resting, and may fall asleep after two seconds.
constexpr float SLEEP_LINEAR = 0.1f;
constexpr float SLEEP_ANGULAR = 0.1f;
constexpr int SOLVER_ITERATIONS = 10;
constexpr int FILTER_GROUP = 1;
constexpr int FILTER_MASK = -1;

const ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr; }

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& w) : _w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectTag* a = tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b)
            return false;
        return _w.pairAllowed(*a, *b);
    }

private:
    const PhysicsWorld& _w;
};

// Bullet keeps the contacts it predicts for fast bodies (continuous collision) in the dispatcher
// from one step until the start of the next, outside the pair cache that removal cleans. An
// object leaving the world between steps would stay in them and be read after it was freed, so
// it takes its predicted contacts with it.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void removeRigidBody(btRigidBody* body) override
    {
        dropPredictedContacts(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    void removeCollisionObject(btCollisionObject* object) override
    {
        dropPredictedContacts(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }

private:
    void dropPredictedContacts(const btCollisionObject* object)
    {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != object && m->getBody1() != object)
                continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.removeAtIndex(i);
        }
    }
};

// Contacts take the average of the two colliders' friction and bounciness.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                      const btCollisionObjectWrapper* w1, int, int i1)
{
    const Collider* c0 = PhysicsWorld::colliderOf(w0->getCollisionObject(), i0);
    const Collider* c1 = PhysicsWorld::colliderOf(w1->getCollisionObject(), i1);
    if (!c0 || !c1)
        return true;
    cp.m_combinedFriction = 0.5f * (c0->friction() + c1->friction());
    cp.m_combinedRestitution = 0.5f * (c0->bounciness() + c1->bounciness());
    return true;
}

// Per-second drag as Bullet's per-step damping: v *= 1 / (1 + drag * dt) each step.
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

int depthOf(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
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

RigidbodyState::RigidbodyState()
{
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &empty, btVector3(0.1f, 0.1f, 0.1f));
    body = std::make_unique<btRigidBody>(info);
    body->setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    body->setUserPointer(&tag);
}

RigidbodyState::~RigidbodyState() = default;

PhysicsWorld* g_world = nullptr;

PhysicsWorld& PhysicsWorld::get()
{
    if (!g_world)
        g_world = new PhysicsWorld(); // components may still unregister during static teardown
    return *g_world;
}

PhysicsWorld* PhysicsWorld::existing() { return g_world; }

PhysicsWorld::PhysicsWorld()
{
    gContactAddedCallback = combineMaterials;
    createWorld();
    Engine::get().onPhysicsStep().subscribe([this](float dt) { step(dt); });
}

void PhysicsWorld::createWorld()
{
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _filter = std::make_unique<PairFilter>(*this);
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static scenery updates its box itself when it moves; sleeping bodies do not move.
    _world->setForceUpdateAllAabbs(false);
    _world->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
    _world->setGravity(toBt(_gravity));
}

void PhysicsWorld::destroyWorld()
{
    for (HingeJoint* j : _joints)
        detachJoint(*j);
    for (Rigidbody* rb : _bodies)
        detachBody(*rb);
    for (Collider* c : _colliders)
        removeColliderObject(*c);
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

void PhysicsWorld::reset()
{
    _used = false;
    _deferred.clear();
    destroyWorld();
    _triggerObjects = 0;
    createWorld();
    _contacts.clear();
    for (Rigidbody* rb : _bodies)
        rb->_state->dirty = true;
    for (Collider* c : _colliders) {
        c->_state->dirty = true;
        ++c->_state->epoch;
    }
    for (HingeJoint* j : _joints)
        j->_state->dirty = true;
    _attachDirty = true;
    // A fresh world numbers from the start again, so a rerun of a scene sorts its pairs alike.
    if (_bodies.empty() && _colliders.empty())
        _nextSerial = 1;
}

void PhysicsWorld::defer(std::function<void()> fn) { _deferred.push_back(std::move(fn)); }

void PhysicsWorld::runDeferred()
{
    while (!_deferred.empty()) {
        auto work = std::move(_deferred);
        _deferred.clear();
        for (auto& fn : work)
            fn();
    }
}

// Once everything has left, the next arrival gets a fresh Bullet world: a level loaded again
// then replays bit for bit, whatever ran before it.
void PhysicsWorld::freshIfEmpty()
{
    if (_used && !_locked && _bodies.empty() && _colliders.empty() && _joints.empty())
        reset();
    _used = true;
}

// ---- registration ----

void PhysicsWorld::add(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    if (s.registered)
        return;
    freshIfEmpty();
    s.registered = true;
    s.serial = _nextSerial++;
    s.dirty = true;
    // A body coming back to the world starts at rest.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.body->clearForces();
    _bodies.push_back(&rb);
    _attachDirty = true;
}

void PhysicsWorld::remove(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    if (!s.registered)
        return;
    s.registered = false;
    std::erase(_bodies, &rb);
    _attachDirty = true;
    s.hasMovePosition = s.hasMoveRotation = false;
    for (Collider* c : s.solids)
        ++c->_state->epoch;
    for (Collider* c : s.triggers)
        ++c->_state->epoch;
    if (_locked) {
        Ref<Rigidbody> ref(&rb);
        defer([this, ref] {
            if (Rigidbody* r = ref.get(); r && !r->_state->registered)
                detachBody(*r);
        });
    } else {
        detachBody(rb);
    }
}

void PhysicsWorld::forget(Rigidbody& rb)
{
    remove(rb);
    detachBody(rb);
    for (HingeJoint* j : _joints) {
        if (j->_state->builtB == &rb || j->_state->builtA == &rb)
            detachJoint(*j);
    }
    for (Collider* c : _colliders) {
        if (c->_state->owner == &rb)
            c->_state->owner = nullptr;
    }
}

void PhysicsWorld::add(Collider& c)
{
    ColliderState& s = *c._state;
    if (s.registered)
        return;
    freshIfEmpty();
    s.registered = true;
    s.serial = _nextSerial++;
    s.dirty = true;
    s.owner = nullptr;
    _colliders.push_back(&c);
    _attachDirty = true;
}

void PhysicsWorld::remove(Collider& c)
{
    ColliderState& s = *c._state;
    if (!s.registered)
        return;
    s.registered = false;
    ++s.epoch;
    std::erase(_colliders, &c);
    _attachDirty = true;
    Ref<Rigidbody> owner(s.owner);
    s.owner = nullptr;
    auto work = [this, ref = Ref<Collider>(&c), owner] {
        if (Collider* col = ref.get(); col && !col->_state->registered)
            removeColliderObject(*col);
        // The owner's compound still points at this collider's shape: take the body out until
        // the next sync rebuilds it without the shape.
        if (Rigidbody* rb = owner.get()) {
            rb->_state->dirty = true;
            detachBody(*rb);
        }
    };
    if (_locked)
        defer(std::move(work));
    else
        work();
}

void PhysicsWorld::forget(Collider& c)
{
    Rigidbody* owner = c._state->owner;
    remove(c);
    removeColliderObject(c);
    if (owner) {
        detachBody(*owner);
        owner->_state->dirty = true;
    }
    for (Rigidbody* rb : _bodies) {
        auto& s = *rb->_state;
        if (std::find(s.solids.begin(), s.solids.end(), &c) != s.solids.end() ||
            std::find(s.triggers.begin(), s.triggers.end(), &c) != s.triggers.end()) {
            detachBody(*rb);
            s.dirty = true;
            std::erase(s.solids, &c);
            std::erase(s.triggers, &c);
        }
    }
}

void PhysicsWorld::add(HingeJoint& j)
{
    HingeJointState& s = *j._state;
    if (s.registered)
        return;
    freshIfEmpty();
    s.registered = true;
    s.dirty = true;
    _joints.push_back(&j);
}

void PhysicsWorld::remove(HingeJoint& j)
{
    HingeJointState& s = *j._state;
    if (!s.registered)
        return;
    s.registered = false;
    std::erase(_joints, &j);
    if (_locked) {
        defer([this, ref = Ref<HingeJoint>(&j)] {
            if (HingeJoint* h = ref.get(); h && !h->_state->registered)
                detachJoint(*h);
        });
    } else {
        detachJoint(j);
    }
}

void PhysicsWorld::forget(HingeJoint& j)
{
    remove(j);
    detachJoint(j);
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) { rb._state->dirty = true; }

void PhysicsWorld::colliderChanged(Collider& c)
{
    ColliderState& s = *c._state;
    s.shapeDirty = true;
    s.dirty = true;
    if (s.owner)
        s.owner->_state->dirty = true;
}

void PhysicsWorld::jointChanged(HingeJoint& j) { j._state->dirty = true; }

void PhysicsWorld::materialChanged(Collider& c)
{
    ColliderState& s = *c._state;
    if (s.owner && s.owner->_state->inWorld)
        applyMaterial(*s.owner->_state->body, s.owner->_state->solids);
    else if (!s.owner && s.objectInWorld)
        applyMaterial(*s.object, {&c});
}

// Bullet multiplies the two sides' values; the game wants their average. Giving each object the
// square root of a shared value makes the product that value, so only objects with another
// material (or parts with mixed ones) pay for the per-contact callback.
void PhysicsWorld::applyMaterial(btCollisionObject& object, const std::vector<Collider*>& colliders)
{
    float friction = Collider::DEFAULT_FRICTION;
    float bounciness = 0.0f;
    bool uniform = true;
    if (!colliders.empty()) {
        friction = colliders.front()->friction();
        bounciness = colliders.front()->bounciness();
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

// ---- attachment and building ----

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

void PhysicsWorld::markJointsOf(Rigidbody& rb)
{
    for (HingeJoint* j : _joints) {
        HingeJointState& js = *j->_state;
        if (js.builtA == &rb || js.builtB == &rb || j->connectedBody() == &rb || &j->gameObject() == &rb.gameObject())
            js.dirty = true;
    }
}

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

void PhysicsWorld::setGravity(const glm::vec3& g)
{
    _gravity = g;
    if (_world)
        _world->setGravity(toBt(g));
    // Bullet only hands new gravity to awake bodies; sleeping ones would keep the old one.
    for (Rigidbody* rb : _bodies)
        applyGravity(*rb);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return;
    const std::uint32_t ba = 1u << b, bb = 1u << a;
    _ignored[static_cast<std::size_t>(a)] = ignore ? (_ignored[static_cast<std::size_t>(a)] | ba) : (_ignored[static_cast<std::size_t>(a)] & ~ba);
    _ignored[static_cast<std::size_t>(b)] = ignore ? (_ignored[static_cast<std::size_t>(b)] | bb) : (_ignored[static_cast<std::size_t>(b)] & ~bb);
    // Pairs already found were let through under the old rule.
    if (!_world)
        return;
    btCollisionObjectArray& objects = _world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        _world->refreshBroadphaseProxy(objects[i]);
    // Resting bodies must notice that what held them may be gone.
    for (Rigidbody* rb : _bodies) {
        if (rb->_state->inWorld && !rb->_isKinematic)
            rb->_state->body->activate(true);
    }
}

bool PhysicsWorld::layersIgnored(int a, int b) const
{
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return false;
    return (_ignored[static_cast<std::size_t>(a)] >> b) & 1u;
}

bool PhysicsWorld::pairAllowed(const ObjectTag& a, const ObjectTag& b) const
{
    if (!a.moving && !b.moving)
        return false; // scenery against scenery
    if (a.owner && a.owner == b.owner)
        return false; // parts of one body
    if (a.empty || b.empty)
        return false;
    if (layersIgnored(a.layer, b.layer))
        return false;
    // Kinematic bodies and scenery neither push each other nor report touching, unless a trigger.
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic)
        return false;
    return true;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int child)
{
    const ObjectTag* tag = tagOf(object);
    if (!tag)
        return nullptr;
    if (tag->collider)
        return tag->collider;
    if (!tag->body)
        return nullptr;
    const RigidbodyState& s = *tag->body->_state;
    if (s.solids.empty())
        return nullptr;
    if (s.compound && child >= 0 && static_cast<std::size_t>(child) < s.solids.size())
        return s.solids[static_cast<std::size_t>(child)];
    return s.solids.front();
}

bool PhysicsWorld::live(const Collider* c)
{
    return c && c->_state->registered && c->isActiveAndEnabled() &&
           (!c->_state->owner || c->_state->owner->_state->registered);
}

std::uint64_t PhysicsWorld::serialOf(const Collider& c) { return c._state->serial; }

// ---- joints ----

void PhysicsWorld::buildJoint(HingeJoint& j)
{
    HingeJointState& s = *j._state;
    detachJoint(j);
    s.dirty = false;
    Rigidbody* a = j.getComponent<Rigidbody>();
    if (!a || !a->_state->registered || !a->_state->inWorld)
        return; // built when the body enters the world
    Rigidbody* b = j.connectedBody();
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
    btPlaneSpace1(axisWorld, u, v);
    // Bullet turns the frames about their z axis.
    btMatrix3x3 basisWorld(u.x(), v.x(), axisWorld.x(), u.y(), v.y(), axisWorld.y(), u.z(), v.z(), axisWorld.z());
    const btTransform frameWorldA(basisWorld, toBt(t.transformPoint(j.anchor())));
    const btTransform frameA = worldA.inverse() * frameWorldA;

    const glm::vec3 connected = j.connectedAnchor();
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (b) {
        const btTransform frameWorldB(basisWorld, toBt(b->transform().transformPoint(connected)));
        frameB = b->_state->body->getCenterOfMassTransform().inverse() * frameWorldB;
        bodyB = b->_state->body.get();
    } else {
        frameB = btTransform(basisWorld, toBt(connected));
    }
    btRigidBody& rbB = bodyB ? *bodyB : btTypedConstraint::getFixedBody();
    s.constraint = std::make_unique<btHingeConstraint>(*a->_state->body, rbB, frameA, frameB, false);
    if (j.useLimits())
        s.constraint->setLimit(glm::radians(j.limits().min), glm::radians(j.limits().max));
    _world->addConstraint(s.constraint.get(), true);
    s.builtA = a;
    s.builtB = b;
    a->_state->body->activate(true);
    if (bodyB)
        bodyB->activate(true);
}

// ---- sync, step and write-back ----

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

} // namespace

namespace {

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

PhysicsCensus physicsCensus()
{
    PhysicsCensus census;
    PhysicsWorld* w = PhysicsWorld::existing();
    if (!w)
        return census;
    btDiscreteDynamicsWorld& world = w->world();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    std::unordered_set<const btCollisionObject*> present;
    for (int i = 0; i < objects.size(); ++i)
        present.insert(objects[i]);
    census.objects = objects.size();
    btDispatcher& dispatcher = *world.getDispatcher();
    census.contacts = dispatcher.getNumManifolds();
    for (int i = 0; i < census.contacts; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Pointers only: what they point at may be gone.
        if (!present.count(m->getBody0()) || !present.count(m->getBody1()))
            ++census.strayContacts;
    }
    return census;
}

} // namespace engine
