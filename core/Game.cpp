#include "core/Game.h"

#include "engine/object/Singleton.h"

Game* Game::Instance() { return engine::sceneInstance<Game>(); }

void Game::resetData(bool /*isChallenge*/)
{
    _playTime = 0.0f;
}
