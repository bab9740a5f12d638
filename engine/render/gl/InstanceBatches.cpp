#include "engine/render/gl/InstanceBatches.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/gl/MeshFeatures.h"

namespace engine::gl {
namespace {

// On a software rasteriser each draw call costs as much as many triangles.
bool sameBatch(const MeshInstance& a, const MeshInstance& b)
{
    const Material& x = a.material;
    const Material& y = b.material;
    return a.mesh == b.mesh && x.texture == y.texture && x.uvScale == y.uvScale && x.emission == y.emission &&
           x.specular == y.specular && x.shininess == y.shininess && x.lit == y.lit && x.doubleSided == y.doubleSided;
}

} // namespace

void InstanceBatches::clear()
{
    _instances.clear();
    _draws.clear();
}

void InstanceBatches::addBatched(const std::vector<MeshInstance>& sorted, const RenderFrame& frame)
{
    std::vector<std::vector<const MeshInstance*>> batches;
    for (const MeshInstance& r : sorted) {
        auto it = std::find_if(batches.begin(), batches.end(),
                               [&](const std::vector<const MeshInstance*>& b) { return sameBatch(*b.front(), r); });
        if (it == batches.end())
            batches.push_back({&r});
        else
            it->push_back(&r);
    }
    for (const auto& b : batches)
        add(b.data(), b.size(), frame);
}

void InstanceBatches::addEach(const std::vector<MeshInstance>& list, const RenderFrame& frame)
{
    for (const MeshInstance& r : list) {
        const MeshInstance* one = &r;
        add(&one, 1, frame);
    }
}

// Adds the members in view; a run with none in view draws nothing.
void InstanceBatches::add(const MeshInstance* const* members, std::size_t count, const RenderFrame& frame)
{
    const std::size_t start = _instances.size();
    const MeshInstance& first = *members[0];
    unsigned features = featuresOf(first.material);
    // A matte flat surface seen from its front is lit the same all over: light it here and
    // draw it with the unlit program (a floor fills half the screen).
    const bool lightHere = (features & LIT) && !(features & SPECULAR) && !first.material.doubleSided &&
                           first.mesh->isFlat();
    if (lightHere)
        features &= ~LIT;
    const FrameLight& light = frame.light;
    for (std::size_t i = 0; i < count; ++i) {
        const MeshInstance& r = *members[i];
        if (!frame.view.visible(glm::vec3(r.model[3]), r.radius))
            continue;
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(r.model));
        glm::vec4 color = r.material.color;
        if (lightHere) {
            const glm::vec3 n = glm::normalize(normal * r.mesh->vertices.front().normal);
            const float d = std::max(glm::dot(n, -light.direction), 0.0f);
            color = glm::vec4(glm::vec3(color) * (light.ambient + light.color * d), color.a);
        }
        _instances.push_back({r.model, normal, color});
    }
    if (_instances.size() > start)
        _draws.push_back({members[0], start, _instances.size() - start, features});
}

} // namespace engine::gl
