// Components entering and leaving the world, and telling it what changed.
#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

// Every kind enters alike: listed in arrival order, built at the next sync.
template <class T>
bool PhysicsWorld::enter(T& item, std::vector<T*>& list)
{
    auto& s = *item._state;
    if (s.registered)
        return false;
    freshIfEmpty();
    s.registered = true;
    s.dirty = true;
    list.push_back(&item);
    return true;
}

// Every kind leaves alike: unlisted at once, taken out of Bullet now or, while a step's events
// are going out, once the last has gone. `takeOut` gets null when the item was freed or came
// back in the meantime.
template <class T, class TakeOut>
bool PhysicsWorld::leave(T& item, std::vector<T*>& list, TakeOut takeOut)
{
    auto& s = *item._state;
    if (!s.registered)
        return false;
    s.registered = false;
    std::erase(list, &item);
    if (_locked) {
        defer([ref = Ref<T>(&item), takeOut]() mutable {
            T* t = ref.get();
            takeOut(t && !t->_state->registered ? t : nullptr);
        });
    } else {
        takeOut(&item);
    }
    return true;
}

void PhysicsWorld::add(Rigidbody& rb)
{
    if (!enter(rb, _bodies))
        return;
    RigidbodyState& s = *rb._state;
    s.serial = _nextSerial++;
    // A body coming back to the world starts at rest.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.body->clearForces();
    _attachDirty = true;
}

void PhysicsWorld::add(Collider& c)
{
    if (!enter(c, _colliders))
        return;
    ColliderState& s = *c._state;
    s.serial = _nextSerial++;
    s.owner = nullptr;
    _attachDirty = true;
}

void PhysicsWorld::add(HingeJoint& j) { enter(j, _joints); }

void PhysicsWorld::remove(Rigidbody& rb)
{
    RigidbodyState& s = *rb._state;
    if (!s.registered)
        return;
    _attachDirty = true;
    s.hasMovePosition = s.hasMoveRotation = false;
    for (Collider* c : s.solids)
        ++c->_state->epoch;
    for (Collider* c : s.triggers)
        ++c->_state->epoch;
    leave(rb, _bodies, [this](Rigidbody* r) {
        if (r)
            detachBody(*r);
    });
}

void PhysicsWorld::remove(Collider& c)
{
    ColliderState& s = *c._state;
    if (!s.registered)
        return;
    ++s.epoch;
    _attachDirty = true;
    Ref<Rigidbody> owner(s.owner);
    s.owner = nullptr;
    leave(c, _colliders, [this, owner](Collider* col) {
        if (col)
            removeColliderObject(*col);
        // The owner's compound still points at this collider's shape: take the body out until
        // the next sync rebuilds it without the shape.
        if (Rigidbody* rb = owner.get()) {
            rb->_state->dirty = true;
            detachBody(*rb);
        }
    });
}

void PhysicsWorld::remove(HingeJoint& j)
{
    leave(j, _joints, [this](HingeJoint* h) {
        if (h)
            detachJoint(*h);
    });
}

// Forgetting is leaving for good: the item is about to be freed, so nothing may keep it.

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

} // namespace engine
