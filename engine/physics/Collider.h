#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
struct ColliderState;

// The geometry a collider stands for, before the transform's scale.
struct ColliderShape {
    enum class Kind { SPHERE, BOX, CAPSULE, CYLINDER, MESH };
    Kind kind = Kind::SPHERE;
    float radius = 0.5f;        // sphere, capsule, cylinder
    float height = 1.0f;        // capsule (caps included), cylinder
    int direction = 1;          // capsule, cylinder: 0 x, 1 y, 2 z
    glm::vec3 size{1.0f};       // box
    const std::vector<glm::vec3>* vertices = nullptr; // mesh
    const std::vector<int>* indices = nullptr;        // mesh, three per triangle
};

// Base of every collider. A collider belongs to the nearest rigid body on its object or above it;
// without one it is static scenery. A trigger reports objects passing through it instead of
// stopping them, as long as one side of the pair has a rigid body (kinematic counts).
class Collider : public Component {
public:
    static constexpr float DEFAULT_FRICTION = 0.6f;

    Collider();
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void setIsTrigger(bool on);
    // Offset of the shape in the object's local space.
    glm::vec3 center() const { return _center; }
    void setCenter(const glm::vec3& c);
    // Contacts use the average of the two colliders' values.
    float bounciness() const { return _bounciness; }
    void setBounciness(float b);
    float friction() const { return _friction; }
    void setFriction(float f);

    // The body this collider moves with, null when it is static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape at the transform's current pose.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Subclasses call this whenever the geometry changes.
    void shapeChanged();

private:
    friend struct PhysicsAccess;

    std::unique_ptr<ColliderState> _state;
    glm::vec3 _center{0.0f};
    bool _isTrigger = false;
    float _bounciness = 0.0f;
    float _friction = DEFAULT_FRICTION;
};

} // namespace engine
