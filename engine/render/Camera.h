#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/math/Ray.h"
#include "engine/object/Component.h"

namespace engine {

// A perspective camera looking along its object's +z. The conversions need no GL, so they work
// headless: the rack picks balls and aims by rays through screen points.
//
// Screen points are pixels with (0, 0) at the bottom left; viewport points are fractions of the
// screen. For both, z is the depth in world units in front of the camera. On a screen with a
// safe area the field of view spans the safe area, the picture reaching on to the edges.
class Camera : public Component {
public:
    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();

    float fieldOfView() const { return _fieldOfView; } // vertical, degrees
    void setFieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _near; }
    void setNearClipPlane(float d) { _near = d; }
    float farClipPlane() const { return _far; }
    void setFarClipPlane(float d) { _far = d; }
    // Width over height; follows the screen unless set.
    float aspect() const;
    void setAspect(float aspect) { _aspect = aspect; }
    void resetAspect() { _aspect = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Overrides the screen size for an offscreen target; 0 follows the screen.
    void setPixelSize(int width, int height);

    glm::mat4 projectionMatrix() const;
    // World to camera space, which looks down -z as OpenGL expects.
    glm::mat4 worldToCameraMatrix() const;

    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // Rays start on the near plane.
    Ray viewportPointToRay(const glm::vec2& viewport) const;
    Ray screenPointToRay(const glm::vec2& screen) const;

    glm::vec4 backgroundColor{0.45f, 0.7f, 0.95f, 1.0f};

private:
    // The picture's edges at unit depth, for a screen with a safe area; none without one.
    struct Frustum {
        float left, right, bottom, top;
    };
    std::optional<Frustum> safeFrustum() const;

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 0.0f;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
};

} // namespace engine
