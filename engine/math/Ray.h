#pragma once
#include <glm/glm.hpp>

namespace engine {

// A half line: cameras make them from screen points, physics casts them.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
