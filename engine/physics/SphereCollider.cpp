/*
 * Describes a sphere by a radius kept at zero or above, and calls shapeChanged only when it really
 * changes.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

void SphereCollider::setRadius(float r)
{
    r = std::max(r, 0.0f);
    if (r == _radius)
        return;
    _radius = r;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::SPHERE;
    s.radius = _radius;
    return s;
}

} // namespace engine
