#include "targets/RTarget.h"

#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::RTARGET,
    .name = "RTARGET",
    .build = ObstacleTemplates::build<RTarget>,
    .shape = [](engine::GameObject& go) {
        cylinder(go, 0.6f, 0.1f, 2);
        body(go, Body::KINEMATIC, 1.0f);
    },
    .look = "rings",
});
} // namespace
