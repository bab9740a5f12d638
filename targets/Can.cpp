#include "targets/Can.h"

#include "core/Game.h"
#include "core/GameLayers.h"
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

void Can::onCollisionExit(const engine::Collision&) { _isHit = true; }

void Can::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    Game* game = Game::Instance();
    if (_obstacleType == CAN_WARNING) {
        if (game)
            game->isGameOver = true;
    } else if (GameManager::Instance().gameMode == GameManager::CHALLENGE && game) {
        game->score += 1;
    }
    gameObject().setActive(false);
    if (game)
        game->checkGameOver();
}
