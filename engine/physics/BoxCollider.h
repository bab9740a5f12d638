#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Full edge lengths in local space.
    glm::vec3 size() const { return _size; }
    void setSize(const glm::vec3& size);
    ColliderShape shape() const override;

private:
    glm::vec3 _size{1.0f};
};

} // namespace engine
