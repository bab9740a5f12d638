/*
 * Each setter clamps first and compares afterwards, so an out-of-range value that lands on the
 * stored one triggers no shape update.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::setRadius(float r)
{
    r = std::max(r, 0.0f);
    if (r == _radius)
        return;
    _radius = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h)
{
    h = std::max(h, 0.0f);
    if (h == _height)
        return;
    _height = h;
    shapeChanged();
}

// On a capsule already along z, an axis of 7 clamps to 2 and returns early.
void CapsuleCollider::setDirection(int axis)
{
    axis = std::clamp(axis, 0, 2);
    if (axis == _direction)
        return;
    _direction = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::CAPSULE;
    s.radius = _radius;
    s.height = _height;
    s.direction = _direction;
    return s;
}

} // namespace engine
