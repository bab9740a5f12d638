/*
 * Clamps negative edges to zero before comparing, so a call that leaves the stored size unchanged
 * triggers no shape update.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::setSize(const glm::vec3& size)
{
    const glm::vec3 s = glm::max(size, glm::vec3(0.0f));
    if (s == _size)
        return;
    _size = s;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::BOX;
    s.size = _size;
    return s;
}

} // namespace engine
