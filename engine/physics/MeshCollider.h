#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A collider from a triangle list. On a moving body, and as a trigger, it acts as the convex hull
// of its vertices; as static scenery it is the exact triangle mesh.
class MeshCollider : public Collider {
public:
    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }
    // Indices come three to a triangle; any out of range drop their triangle.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    ColliderShape shape() const override;

private:
    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
};

} // namespace engine
