#pragma once
#include "engine/render/Material.h"

namespace engine::gl {

// What a material needs of the mesh shader; each combination is its own program.
enum MeshFeature : unsigned { LIT = 1, SPECULAR = 2, TEXTURED = 4, MESH_VARIANTS = 8 };

inline unsigned featuresOf(const Material& m)
{
    unsigned f = 0;
    if (m.lit)
        f |= LIT;
    if (m.lit && m.specular > 0.0f)
        f |= SPECULAR;
    if (m.texture)
        f |= TEXTURED;
    return f;
}

} // namespace engine::gl
