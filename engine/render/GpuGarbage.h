#pragma once
#include <cstdint>
#include <vector>

namespace engine::gpu {

// Meshes and textures die on whatever path frees them; their GL objects can only be deleted with
// the context current, so the handles wait here for the renderer's next frame. `owner` names the
// renderer that made the handle, so a handle of a renderer already gone is never reused.
struct Handle {
    std::uint32_t owner = 0;
    std::uint32_t id = 0;
};

// A number no other mesh or texture of this run has had, so an unchanged frame can be told from
// one whose picture sits at a freed one's address.
std::uint64_t newSerial();

void releaseMesh(Handle h);
void releaseTexture(Handle h);
std::vector<Handle> takeMeshes();
std::vector<Handle> takeTextures();

} // namespace engine::gpu
