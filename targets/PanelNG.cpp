/*
 * Moves a floating wooden panel along its path on every update and takes it out of play when it
 * leaves the play area, until reset makes it active again.
 */
#include "targets/PanelNG.h"

#include "targets/ObstacleTemplates.h"

#include "core/GameSession.h"
#include "engine/physics/Physics.h"
#include "targets/MovingPath.h"

void PanelNG::reset()
{
    Obstacle::reset();
    gameObject().setActive(true);
}

void PanelNG::update() { followPath(*this, _path); }

void PanelNG::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    // Hidden first, so the game-over check that follows finds this panel already inactive.
    gameObject().setActive(false);
    if (GameSession* game = session())
        game->checkGameOver();
}

namespace {
using namespace ObstacleTemplates;

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::PANEL_H_NO_GRAVITY,
    .name = "PANEL_H_NO_GRAVITY",
    .build = ObstacleTemplates::build<PanelNG>,
    .shape = [](engine::GameObject& go) {
        box(go, {2.0f, 0.1f, 1.0f});
        body(go, Body::FLOATING, 1.0f);
    },
    .look = "wood",
});
} // namespace
