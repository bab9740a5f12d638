// The pieces of scenery a level places: plain obstacles with colliders and no body.
#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

// A centre raised by half the height puts the origin at the foot: PILLAR is 2.0 tall with its
// centre at 1.0. The grounds instead sink 0.1, so their top face lies at y = 0.
ObstacleKind scenery(ObstacleType type, const char* name, glm::vec3 size, glm::vec3 center, const char* look)
{
    // The shape callback runs after this function has returned, so it must hold copies of size and
    // center.
    return {.type = type,
            .name = name,
            .build = ObstacleTemplates::build<Obstacle>,
            .shape = [=](engine::GameObject& go) { box(go, size, center); },
            .look = look};
}

// The && chain stops registering at the first add that returns false.
[[maybe_unused]] const bool registered =
    ObstacleKinds::add(scenery(Obstacle::PANEL_H, "PANEL_H", {2.0f, 0.1f, 1.0f}, {}, "wood")) &&
    ObstacleKinds::add(scenery(Obstacle::PANEL_V, "PANEL_V", {2.0f, 1.0f, 0.1f}, {0.0f, 0.5f, 0.0f}, "wood")) &&
    ObstacleKinds::add(scenery(Obstacle::PILLAR, "PILLAR", {0.3f, 2.0f, 0.3f}, {0.0f, 1.0f, 0.0f}, "paint/B8B2A7")) &&
    ObstacleKinds::add(scenery(Obstacle::GROUND, "GROUND", {10.0f, 0.2f, 10.0f}, {0.0f, -0.1f, 0.0f}, "paint/7A9A4A")) &&
    ObstacleKinds::add(scenery(Obstacle::GROUND1, "GROUND1", {10.0f, 0.2f, 10.0f}, {0.0f, -0.1f, 0.0f}, "paint/7A9A4A"));
} // namespace
