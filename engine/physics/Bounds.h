/*
 * Stores a box as center and full size and works out its corners on request. Both tests count
 * touching faces as a hit.
 */
#pragma once
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    // Corners (0,0,0) and (2,4,6) give center (1,2,3) and size (2,4,6).
    static Bounds fromMinMax(const glm::vec3& min, const glm::vec3& max) { return {(min + max) * 0.5f, max - min}; }
    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - extents(); }
    glm::vec3 max() const { return center + extents(); }
    bool contains(const glm::vec3& p) const
    {
        const glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // The boxes must overlap on all three axes; a gap on one is enough to fail.
    bool intersects(const Bounds& o) const
    {
        const glm::vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && a.y <= d.y && a.z <= d.z && c.x <= b.x && c.y <= b.y && c.z <= b.z;
    }
};

} // namespace engine
