#pragma once
// Internal to engine/physics: Bullet shapes, volumes and boxes from collider geometry.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A built shape and whatever storage Bullet keeps pointers into.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
};

// `scale` is the absolute world scale; `convex` asks for a hull instead of a triangle mesh.
void buildShape(const ColliderShape& shape, const glm::vec3& scale, bool convex, BuiltShape& out);
float shapeVolume(const ColliderShape& shape, const glm::vec3& scale);
// Box around the scaled shape in the collider's own frame (centre offset not included).
void shapeLocalBox(const ColliderShape& shape, const glm::vec3& scale, glm::vec3& min, glm::vec3& max);

// The collider's world pose (its object's pose moved by the scaled centre) and its absolute scale.
glm::vec3 colliderWorldPosition(const Collider& c);
glm::quat colliderWorldRotation(const Collider& c);
glm::vec3 colliderScale(const Collider& c);

} // namespace engine
