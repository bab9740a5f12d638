#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/render/Texture.h"

namespace engine {

// A textured quad in its object's x-y plane, facing -z, `size` metres across; drawn unlit and
// blended after opaque geometry. `billboard` turns it to face the camera.
class SpriteRenderer : public Component {
public:
    TexturePtr texture;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};
    bool billboard = false;
    bool additive = false;
    int sortingOrder = 0; // higher draws later among blended things at the same depth
};

} // namespace engine
