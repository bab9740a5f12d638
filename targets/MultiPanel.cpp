#include "targets/MultiPanel.h"

#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::MULTI_PANEL,
    .name = "MULTI_PANEL",
    .build = ObstacleTemplates::build<MultiPanel>,
    .shape = [](engine::GameObject& go) {
        box(go, {5.0f, 5.0f, 0.2f}, {0.0f, 2.5f, 0.0f});
        body(go, Body::KINEMATIC, 10.0f);
    },
    .look = "board/5x5",
});
} // namespace
