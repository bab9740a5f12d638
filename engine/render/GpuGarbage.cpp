/*
 * Collects released mesh and texture handles until a take call hands over the whole list and
 * leaves it empty, and deals out serials counting up from 1.
 */
#include "engine/render/GpuGarbage.h"

#include <atomic>
#include <utility>

namespace engine::gpu {
namespace {
struct Bin {
    std::vector<Handle> meshes, textures;
};
Bin& bin()
{
    // Never deleted, so objects destroyed during program exit can still release handles.
    static Bin* b = new Bin();
    return *b;
}
} // namespace

void releaseMesh(Handle h)
{
    if (h.id)
        bin().meshes.push_back(h);
}
void releaseTexture(Handle h)
{
    if (h.id)
        bin().textures.push_back(h);
}
std::vector<Handle> takeMeshes() { return std::exchange(bin().meshes, {}); }
std::vector<Handle> takeTextures() { return std::exchange(bin().textures, {}); }

std::uint64_t newSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine::gpu
