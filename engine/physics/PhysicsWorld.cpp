// The owner: creation and reset of the Bullet world, its settings, and the wiring between the
// parts when components enter and leave.
#include "engine/physics/internal/PhysicsWorld.h"

#include <unordered_set>

#include "engine/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/Census.h"

namespace engine {
namespace {

// Contacts take the average of the two colliders' friction and bounciness.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                      const btCollisionObjectWrapper* w1, int, int i1)
{
    const Collider* c0 = colliderOf(w0->getCollisionObject(), i0);
    const Collider* c1 = colliderOf(w1->getCollisionObject(), i1);
    // Returning early keeps the friction and restitution Bullet has already combined.
    if (!c0 || !c1)
        return true;
    cp.m_combinedFriction = 0.5f * (c0->friction() + c1->friction());
    cp.m_combinedRestitution = 0.5f * (c0->bounciness() + c1->bounciness());
    return true;
}

PhysicsWorld* g_world = nullptr;

} // namespace

PhysicsWorld& PhysicsWorld::get()
{
    if (!g_world)
        g_world = new PhysicsWorld(); // components may still unregister during static teardown
    return *g_world;
}

// Null until the first get(), for callers that must not create the world themselves.
PhysicsWorld* PhysicsWorld::existing() { return g_world; }

PhysicsWorld::PhysicsWorld()
{
    // The callback is one global for the whole process, and Bullet calls it just for objects
    // flagged for custom material callbacks.
    gContactAddedCallback = combineMaterials;
    _bullet.create(_builder.gravity());
    // The captured pointer stays valid because the instance from get() is never deleted.
    Engine::get().onPhysicsStep().subscribe([this](float dt) { step(dt); });
}

// Moves the components over to a new Bullet world. Joints are detached ahead of the bodies they
// refer to, both before the old world is destroyed, and the rebuild runs the other way round,
// bodies first.
void PhysicsWorld::reset()
{
    _registry.restart();
    _joints.detachAll();
    _builder.detachAll();
    _bullet.destroy();
    _bullet.create(_builder.gravity());
    _step.restart();
    _builder.rebuildAll();
    _joints.rebuildAll();
}

// The builder's copy is what reset() gives to the next Bullet world; without it a reset would lose
// the setting.
void PhysicsWorld::setGravity(const glm::vec3& g)
{
    _bullet.world().setGravity(toBt(g));
    _builder.setGravity(g);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore)
{
    _pairs.ignore(a, b, ignore);
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return;
    // Pairs already found were let through under the old rule.
    btDiscreteDynamicsWorld& world = _bullet.world();
    // Refreshing recreates an object's broadphase proxy, which drops its old pairs and lets them
    // be found again under the new rule.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        world.refreshBroadphaseProxy(objects[i]);
    // Resting bodies must notice that what held them may be gone.
    for (Rigidbody* rb : _registry.bodies()) {
        if (stateOf(*rb).inWorld && !rb->isKinematic())
            stateOf(*rb).body->activate(true);
    }
}

void PhysicsWorld::entered(Rigidbody& rb) { _builder.entered(rb); }
void PhysicsWorld::entered(Collider& c) { _builder.entered(c); }
void PhysicsWorld::entered(HingeJoint& j) { _joints.changed(j); }

Rigidbody* PhysicsWorld::leaving(Rigidbody& rb)
{
    _builder.attachmentsChanged();
    // Otherwise a body enabled again later would jump to a target set before it left.
    PoseSync::dropMoves(rb);
    // Its colliders' pairs end with it.
    RigidbodyState& s = stateOf(rb);
    for (Collider* c : s.solids)
        ++stateOf(*c).epoch;
    for (Collider* c : s.triggers)
        ++stateOf(*c).epoch;
    return nullptr;
}

Rigidbody* PhysicsWorld::leaving(Collider& c)
{
    // Ends this collider's pairs, in the same way as for the colliders of a leaving body.
    ++stateOf(c).epoch;
    return _builder.leaving(c);
}

Rigidbody* PhysicsWorld::leaving(HingeJoint&) { return nullptr; }

void PhysicsWorld::takeOut(Rigidbody* rb, Rigidbody*)
{
    if (rb)
        _builder.detachBody(*rb);
}

// Either argument may be null. When a body is given it is marked as changed and detached whole,
// not just relieved of this one collider.
void PhysicsWorld::takeOut(Collider* c, Rigidbody* with)
{
    if (c)
        _builder.removeColliderObject(*c);
    if (with) {
        _builder.bodyChanged(*with);
        _builder.detachBody(*with);
    }
}

void PhysicsWorld::takeOut(HingeJoint* j, Rigidbody*)
{
    if (j)
        _joints.detach(*j);
}

void PhysicsWorld::release(Rigidbody& rb) { _builder.release(rb); }
void PhysicsWorld::release(Collider& c) { _builder.release(c); }
void PhysicsWorld::release(HingeJoint&) {}

// An object tagged with a collider answers directly; a body's object is resolved by child index.
// This relies on child i of the compound being solids[i], the order that PoseSync::pull also uses.
// Without a compound, or with an index out of range, the first solid answers: of three solids,
// child 2 gives the third and child -1 the first. Null means no tag or no solids.
Collider* colliderOf(const btCollisionObject* object, int child)
{
    const ObjectTag* tag = tagOf(object);
    if (!tag)
        return nullptr;
    if (tag->collider)
        return tag->collider;
    if (!tag->body)
        return nullptr;
    const RigidbodyState& s = stateOf(*tag->body);
    if (s.solids.empty())
        return nullptr;
    if (s.compound && child >= 0 && static_cast<std::size_t>(child) < s.solids.size())
        return s.solids[static_cast<std::size_t>(child)];
    return s.solids.front();
}

// A collider that belongs to a body counts only while that body is registered too; one without an
// owner depends on its own state alone. Null is not live.
bool isLive(const Collider* c)
{
    return c && stateOf(*c).registered && c->isActiveAndEnabled() &&
           (!stateOf(*c).owner || stateOf(*stateOf(*c).owner).registered);
}

PhysicsCensus physicsCensus()
{
    PhysicsCensus census;
    // Counting must not create a world, so without one the default census is returned.
    PhysicsWorld* w = PhysicsWorld::existing();
    if (!w)
        return census;
    btDiscreteDynamicsWorld& world = w->world();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    // Holds the objects now in the world, so that each manifold needs just two lookups.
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
