// Owner of the Bullet world: its creation and reset, settings, and what contacts and queries ask of it.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Census.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {
namespace {

// Speeds under which a body counts as resting, and may fall asleep after two seconds.
constexpr float SLEEP_LINEAR = 0.1f;
constexpr float SLEEP_ANGULAR = 0.1f;
constexpr int SOLVER_ITERATIONS = 10;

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
