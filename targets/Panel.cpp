#include "targets/Panel.h"

#include "targets/ObstacleTemplates.h"

#include "targets/MovingPath.h"

void Panel::update() { followPath(*this, _path); }

namespace {
using namespace ObstacleTemplates;

ObstacleKind board(ObstacleType type, const char* name, const char* look)
{
    return {.type = type,
            .name = name,
            .build = ObstacleTemplates::build<Panel>,
            .shape = [](engine::GameObject& go) {
                box(go, {3.0f, 2.0f, 0.2f}, {0.0f, 1.0f, 0.0f});
                body(go, Body::KINEMATIC, 5.0f);
            },
            .look = look};
}

[[maybe_unused]] const bool registered = ObstacleKinds::add(board(Obstacle::PANEL3, "PANEL3", "board/3x3")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL4, "PANEL4", "board/3x3")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL5, "PANEL5", "board/3x3")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL7, "PANEL7", "board/3x3")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL_BLANK, "PANEL_BLANK", "board/3x3/blank"));
} // namespace
