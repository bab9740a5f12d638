#include "targets/HTargetManager.h"

#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::HTARGET,
    .name = "HTARGET",
    .build = ObstacleTemplates::build<HTargetManager>,
    .shape = [](engine::GameObject& go) {
        box(go, {4.0f, 1.0f, 0.1f});
        body(go, Body::KINEMATIC, 2.0f);
    },
    .afterLoad = [](engine::GameObject& go) {
        if (auto* h = go.getComponent<HTargetManager>())
            h->setHTargetSize();
    },
    .look = "hoops",
});
} // namespace
