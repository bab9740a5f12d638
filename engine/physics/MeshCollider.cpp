#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices)
{
    // Keep only whole triangles whose corners exist, so the shape builder never reads past the end.
    std::vector<int> kept;
    kept.reserve(indices.size());
    const int n = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue;
        kept.insert(kept.end(), {a, b, c});
    }
    _vertices = std::move(vertices);
    _indices = std::move(kept);
    shapeChanged();
}

ColliderShape MeshCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::MESH;
    s.vertices = &_vertices;
    s.indices = &_indices;
    return s;
}

} // namespace engine
