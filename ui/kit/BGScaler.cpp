#include "ui/kit/BGScaler.h"

#include "engine/object/Transform.h"
#include "engine/platform/Application.h"

void BGScaler::update()
{
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (h <= 0)
        return;
    // Only on a change: a new scale rebuilds the object's collider shape.
    const glm::vec3 scale((w / h) / PORTRAIT_ASPECT, 1.0f, 1.0f);
    if (transform().localScale() != scale)
        transform().setLocalScale(scale);
}
