/*
 * Rescales its object's width on each update by the screen's aspect over PORTRAIT_ASPECT, keeping
 * height and depth at 1.
 */
#include "ui/BGScaler.h"

#include "engine/object/Transform.h"
#include "engine/platform/Application.h"

void BGScaler::update()
{
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Guards the division below; the previous scale stays.
    if (h <= 0)
        return;
    transform().setLocalScale(glm::vec3((w / h) / PORTRAIT_ASPECT, 1.0f, 1.0f));
}
