/*
 * Turns a field of view, an aspect and the object's pose into GL matrices, and converts points
 * between world, viewport and pixels. The way to the screen runs through the matrices, while the
 * way back rebuilds the point from the tangent of half the field of view. Both must therefore
 * describe the same frustum, and both ask safeFrustum() whether the off-centre one applies. Screen
 * conversions are the viewport ones scaled by the pixel size, and rays are built from two
 * unprojected points.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"

namespace engine {

Camera* Camera::main()
{
    Camera* first = nullptr;
    for (Camera* c : findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled())
            continue;
        if (c->gameObject().compareTag("MainCamera"))
            return c;
        // Only remembered, not returned: a tagged camera later in the list still wins.
        if (!first)
            first = c;
    }
    return first;
}

int Camera::pixelWidth() const { return _pixelWidth > 0 ? _pixelWidth : Screen::width(); }
int Camera::pixelHeight() const { return _pixelHeight > 0 ? _pixelHeight : Screen::height(); }

void Camera::setPixelSize(int width, int height)
{
    _pixelWidth = width;
    _pixelHeight = height;
}

float Camera::aspect() const
{
    if (_aspect > 0.0f)
        return _aspect;
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

std::optional<Camera::Frustum> Camera::safeFrustum() const
{
    // Only a camera on the screen, at its own shape, frames its picture in the screen's safe area.
    if (_aspect > 0.0f || _pixelWidth > 0 || _pixelHeight > 0)
        return std::nullopt;
    const Insets in = Screen::safeInsets();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (in == Insets{} || w <= 0.0f || h <= 0.0f)
        return std::nullopt;
    // The field of view spans the safe area's height, centred on it; past its edges the picture
    // goes on to the screen's, so the scene sits where it would on a screen of the safe area's
    // shape and nothing is left black under a notch.
    const float safeH = h - in.top - in.bottom, safeW = w - in.left - in.right;
    // With a field of view of 90, a height of 1000 and a top inset of 100, safeH is 900 and
    // perPixel 2/900. The centre cy is 450, so bottom is -1 and top 550 * 2/900 = 1.22: the extra
    // picture lies above the safe area.
    const float perPixel = 2.0f * std::tan(glm::radians(_fieldOfView) * 0.5f) / safeH;
    const float cx = in.left + safeW * 0.5f, cy = in.bottom + safeH * 0.5f; // from the bottom left
    return Frustum{-cx * perPixel, (w - cx) * perPixel, -cy * perPixel, (h - cy) * perPixel};
}

glm::mat4 Camera::projectionMatrix() const
{
    // The edges are for depth 1, but glm::frustum takes them on the near plane, hence the factor.
    if (const auto f = safeFrustum())
        return glm::frustum(f->left * _near, f->right * _near, f->bottom * _near, f->top * _near, _near, _far);
    return glm::perspective(glm::radians(_fieldOfView), aspect(), _near, _far);
}

glm::mat4 Camera::worldToCameraMatrix() const
{
    const Transform& t = transform();
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The object's scale is left out of the pose. The flip makes a point 5 units ahead come out at
    // z = -5, which worldToViewportPoint() negates again for its depth.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no projection; it gets the centre at depth 0. Points
    // behind are still divided, by a negative w, so their x and y come out mirrored and only the
    // negative z tells.
    if (std::abs(clip.w) < 1e-12f)
        return {0.5f, 0.5f, 0.0f};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const
{
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const
{
    const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
    const float depth = v.z;
    // Camera space here is the object's own frame (+z forward), not the GL one.
    glm::vec3 local{(v.x * 2.0f - 1.0f) * tanHalf * aspect() * depth, (v.y * 2.0f - 1.0f) * tanHalf * depth, depth};
    // The off-centre frustum replaces the symmetric result: x = 0 maps to its left edge and x = 1
    // to its right, so this stays the inverse of projectionMatrix().
    if (const auto f = safeFrustum())
        local = {(f->left + v.x * (f->right - f->left)) * depth, (f->bottom + v.y * (f->top - f->bottom)) * depth, depth};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const
{
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const
{
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const
{
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const
{
    // Two depths one unit apart on the same viewport point give the direction.
    const glm::vec3 nearPoint = viewportToWorldPoint({viewport, _near});
    const glm::vec3 farPoint = viewportToWorldPoint({viewport, _near + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const
{
    const glm::vec3 v = screenToViewportPoint({screen, 0.0f});
    return viewportPointToRay({v.x, v.y});
}

} // namespace engine
