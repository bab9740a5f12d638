#pragma once
#include <span>

#include <glm/glm.hpp>

// Points on a Bézier curve of any degree, in Bernstein form. Ball paths use three points.
class Bezier {
public:
    // Degree n = p.size() - 1.
    static glm::vec3 GetPosition(std::span<const glm::vec3> p, float mu);
    // The curve through p[0..n]; mu >= 1 gives p[n] exactly.
    static glm::vec3 GetPosition(std::span<const glm::vec3> p, int n, float mu);
};
