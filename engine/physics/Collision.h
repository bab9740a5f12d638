#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // points from the other collider towards this one
    float separation = 0.0f; // negative while the two overlap
};

// What onCollisionEnter/Exit receive: everything about the other side of the contact.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the body it belongs to, null for a static collider
    std::vector<ContactPoint> contacts; // empty on exit
    glm::vec3 relativeVelocity{0.0f};   // the other's velocity minus ours, taken before the step

    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace engine
