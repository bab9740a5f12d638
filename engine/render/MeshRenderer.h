#pragma once
#include "engine/object/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's world matrix. Headless it only holds the data.
class MeshRenderer : public Component {
public:
    MeshPtr mesh;
    Material material;
    // Casts a soft round shadow straight down onto the light's shadow plane.
    bool castShadows = true;

    void set(MeshPtr m, const Material& mat)
    {
        mesh = std::move(m);
        material = mat;
    }
};

} // namespace engine
