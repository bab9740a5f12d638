#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"

namespace engine {

// The scene's directional light, shining along its object's +z. The first enabled one counts.
class Light : public Component {
public:
    static Light* main();

    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
    // Height of the floor that blob shadows fall on; shadows fade out over shadowFadeHeight.
    float shadowPlaneY = 0.0f;
    float shadowFadeHeight = 4.0f;
    float shadowStrength = 0.45f;

    glm::vec3 direction() const;
};

} // namespace engine
