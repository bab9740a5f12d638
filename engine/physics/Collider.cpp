/*
 * Connects a collider's settings to the physics world: enabling and disabling list and unlist it
 * in the registry, while setters hand changes to the builder. The setters and the destructor go
 * through existing() and skip the world when that gives null.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/internal/PhysicsShapes.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : _state(std::make_unique<ColliderState>()) {}

Collider::~Collider()
{
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->registry().forget(*this);
}

void Collider::onEnable() { PhysicsWorld::get().registry().add(*this); }
void Collider::onDisable() { PhysicsWorld::get().registry().remove(*this); }

// With no world to tell, the dirty flag on the state keeps the change on record.
void Collider::shapeChanged()
{
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->builder().colliderChanged(*this);
    else
        _state->shapeDirty = true;
}

void Collider::setIsTrigger(bool on)
{
    if (on == _isTrigger)
        return;
    _isTrigger = on;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c)
{
    if (c == _center)
        return;
    _center = c;
    shapeChanged();
}

void Collider::setBounciness(float b)
{
    _bounciness = std::clamp(b, 0.0f, 1.0f);
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->builder().materialChanged(*this);
}

void Collider::setFriction(float f)
{
    _friction = std::max(f, 0.0f);
    if (PhysicsWorld* w = PhysicsWorld::existing())
        w->builder().materialChanged(*this);
}

// The walk starts at the collider's own object. A disabled body does not end it, so an enabled one
// further up still counts.
Rigidbody* Collider::attachedRigidbody() const
{
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().getComponent<Rigidbody>();
        if (rb && rb->enabled())
            return rb;
    }
    return nullptr;
}

Bounds Collider::bounds() const
{
    const ColliderShape s = shape();
    glm::vec3 lo, hi;
    shapeLocalBox(s, colliderScale(*this), lo, hi);
    const glm::mat3 r = glm::mat3_cast(colliderWorldRotation(*this));
    const glm::vec3 localCenter = (lo + hi) * 0.5f;
    const glm::vec3 he = (hi - lo) * 0.5f;
    glm::vec3 worldHalf(0.0f);
    // Adding the absolute rotated half axes gives the tightest world box around the turned local
    // one: half extents of 1 turned 45 degrees about z reach 1.414 in x and y.
    for (int col = 0; col < 3; ++col)
        worldHalf += glm::abs(r[col]) * he[col];
    return {colliderWorldPosition(*this) + r * localCenter, worldHalf * 2.0f};
}

} // namespace engine
