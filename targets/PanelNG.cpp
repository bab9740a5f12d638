#include "targets/PanelNG.h"

#include "core/Game.h"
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
    gameObject().setActive(false);
    if (Game* game = Game::Instance())
        game->checkGameOver();
}
