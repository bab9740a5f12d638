#include "targets/Drum.h"

#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

ObstacleKind drum(ObstacleType type, const char* name, const char* look)
{
    return {.type = type,
            .name = name,
            .build = ObstacleTemplates::build<Drum>,
            .shape = [](engine::GameObject& go) {
                cylinder(go, 0.5f, 0.9f, 0);
                body(go, Body::DYNAMIC, 3.0f);
            },
            .look = look};
}

[[maybe_unused]] const bool registered = ObstacleKinds::add(drum(Obstacle::DRUM_S, "DRUM_S", "paint/1D6FD6")) &&
                                         ObstacleKinds::add(drum(Obstacle::DRUM_D, "DRUM_D", "paint/C0392B"));
} // namespace
