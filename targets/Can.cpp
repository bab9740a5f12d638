/*
 * Moves a can along its path until a contact with it ends, then leaves it alone until it exits the
 * play area, which switches it off and has the session check for game over. On the way out a
 * warning can ends the game, while the others report a hit in challenge mode only. Four kinds
 * sharing one shape are registered during static initialization.
 */
#include "targets/Can.h"

#include "targets/ObstacleTemplates.h"

#include "core/Game.h"
#include "core/GameLayers.h"
#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/physics/Physics.h"
#include "targets/MovingPath.h"

void Can::init()
{
    Obstacle::init();
    takePath(*this, _path);
    if (!_soundCanHit)
        _soundCanHit = SoundManager::clip("Sound/CanHit");
}

void Can::reset()
{
    Obstacle::reset();
    // onTriggerExit() switches the can off, so a reset must switch it on again.
    gameObject().setActive(true);
    _isHit = false;
}

void Can::update()
{
    if (!_isHit)
        followPath(*this, _path);
}

void Can::onCollisionEnter(const engine::Collision& collision)
{
    const int layer = collision.gameObject().layer();
    if (layer == GameLayers::layer(GameLayers::BALL) || layer == GameLayers::layer(GameLayers::FIREBALL))
        SoundManager::PlaySound(_soundCanHit, 1.0f);
}

// The end of any contact counts, not just a ball's; update() then stops following the path until
// reset().
void Can::onCollisionExit(const engine::Collision&) { _isHit = true; }

void Can::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    GameSession* play = session();
    Game* game = play ? play->game() : nullptr;
    if (_obstacleType == CAN_WARNING) {
        if (game)
            game->isGameOver = true;
    } else if (GameManager::Instance().gameMode == GameManager::CHALLENGE && play) {
        play->reportHit({_obstacleType, 1, Hit::MINE, false});
    }
    gameObject().setActive(false);
    // Runs last, with the game-over flag or hit already recorded and the can inactive.
    if (play)
        play->checkGameOver();
}

namespace {
using namespace ObstacleTemplates;

ObstacleKind can(ObstacleType type, const char* name, float mass, const char* look, const char* tag = "Obstacle")
{
    // The warning can is no target, so it also gets no aimAt.
    const bool target = type != Obstacle::CAN_WARNING;
    return {.type = type,
            .name = name,
            .build = [tag](const ObstacleKind& k) { return buildTagged<Can>(k, tag); },
            .shape = [mass](engine::GameObject& go) {
                cylinder(go, 0.3f, 0.8f, 1);
                body(go, Body::DYNAMIC, mass);
            },
            .isTarget = target,
            .aimAt = target ? aimAtSelf : nullptr,
            .look = look};
}

// The && chain stops at the first add() that yields false, leaving later kinds unregistered.
[[maybe_unused]] const bool registered = ObstacleKinds::add(can(Obstacle::CAN, "CAN", 0.5f, "can")) &&
                                         ObstacleKinds::add(can(Obstacle::CAN_WOOD, "CAN_WOOD", 1.0f, "can/wood")) &&
                                         ObstacleKinds::add(can(Obstacle::CAN_IRON, "CAN_IRON", 3.0f, "can/iron", "Obstacle_Iron")) &&
                                         ObstacleKinds::add(can(Obstacle::CAN_WARNING, "CAN_WARNING", 0.5f, "can/warning"));
} // namespace
