#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GpuGarbage.h"

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// Triangles built in code. Shapes are centred on their object's origin unless said otherwise and
// sized in metres. The GPU copy is made by the renderer on first draw and released with the mesh.
class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    static std::shared_ptr<Mesh> box(const glm::vec3& size);
    // Axis along y; caps included.
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24);
    static std::shared_ptr<Mesh> sphere(float radius, int rings = 12, int segments = 20);
    // Lies in x-z, facing +y.
    static std::shared_ptr<Mesh> plane(float width, float depth, float uvRepeat = 1.0f);
    // Stands in x-y, facing -z (towards the camera), for sprites and text.
    static std::shared_ptr<Mesh> quad(float width, float height);
    // A drink can: body with a narrower neck and rims; the label wraps the body in u.
    static std::shared_ptr<Mesh> can(float radius, float height, int segments = 16);
    // A round plate lying flat, with a raised rim.
    static std::shared_ptr<Mesh> plate(float radius, float thickness, int segments = 32);
    // An upright board in x-y whose front face (-z) carries the whole texture.
    static std::shared_ptr<Mesh> board(float width, float height, float thickness);

    // Radius of a sphere round the origin that holds every vertex; measured again after
    // markChanged().
    float boundingRadius() const;
    // True when every vertex faces the same way (planes, quads): such a surface takes one
    // light value, which the renderer works out once per object instead of per pixel.
    bool isFlat() const;
    std::uint64_t revision() const { return _revision; }
    void markChanged() { ++_revision; }
    std::uint64_t serial() const { return _serial; }

    // Renderer bookkeeping; opaque outside the GL backend.
    gpu::Handle gpu;
    std::uint64_t gpuRevision = 0;

private:
    std::uint64_t _revision = 1;
    std::uint64_t _serial = gpu::newSerial();
    mutable std::uint64_t _radiusRevision = 0;
    mutable float _radius = 0.0f;
    mutable std::uint64_t _flatRevision = 0;
    mutable bool _flat = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
