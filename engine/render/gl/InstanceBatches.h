#pragma once
// Groups the frame's meshes into instanced draws. Plain arithmetic: no GL here.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine::gl {

// What the mesh shader reads per instance, laid out as its attributes expect.
struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec4 color;
};

// A run of the frame's instance buffer drawn with one mesh and material.
struct InstancedDraw {
    const MeshInstance* first; // the member whose mesh and material the run draws with
    std::size_t start, count;
    unsigned features;
};

class InstanceBatches {
public:
    void clear();
    // Objects that share a mesh and everything of their material but the colour draw as one
    // instanced call; each run keeps the place of its first member in the sorted list.
    void addBatched(const std::vector<MeshInstance>& sorted, const RenderFrame& frame);
    // One draw each, in the given order (blended meshes).
    void addEach(const std::vector<MeshInstance>& list, const RenderFrame& frame);

    // Every instance of the frame, for one upload.
    const std::vector<Instance>& instances() const { return _instances; }
    const std::vector<InstancedDraw>& draws() const { return _draws; }

private:
    void add(const MeshInstance* const* members, std::size_t count, const RenderFrame& frame);

    std::vector<Instance> _instances;
    std::vector<InstancedDraw> _draws;
};

} // namespace engine::gl
