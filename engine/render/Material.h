#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode { OPAQUE, ALPHA, ADDITIVE };

// How a surface looks under the one directional light plus ambient: colour times texture, lit by
// Lambert with a small highlight; emission is added unlit (glows, text, backdrops).
struct Material {
    glm::vec4 color{1.0f};
    TexturePtr texture;         // null draws plain colour
    glm::vec2 uvScale{1.0f};
    glm::vec3 emission{0.0f};
    float specular = 0.15f;     // highlight strength
    float shininess = 24.0f;
    bool lit = true;            // false: colour × texture only, as on screen
    BlendMode blend = BlendMode::OPAQUE;
    bool doubleSided = false;

    static Material colored(const glm::vec4& c)
    {
        Material m;
        m.color = c;
        return m;
    }
    static Material textured(TexturePtr t, const glm::vec4& tint = glm::vec4(1.0f))
    {
        Material m;
        m.texture = std::move(t);
        m.color = tint;
        return m;
    }
};

} // namespace engine
