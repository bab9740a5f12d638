/*
 * Chooses the level to play next and loads it after a pause. The end-of-game event only records a
 * pending level; a later poll starts the wait and does the loading, so the scene is not replaced
 * inside its own event.
 */
#include "app/LevelLoop.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Maptool.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"

namespace app {
namespace {

bool exists(int level) { return engine::Resources::exists(Maptool::levelName(level)); }

} // namespace

int LevelLoop::firstLevel()
{
    const int next = std::clamp(PlayerInfo::Instance().clearLevel() + 1, 1, Def::MAX_STAGE);
    return exists(next) ? next : 1;
}

bool LevelLoop::start(int level)
{
    _pending = 0;
    Game* game = Game::startStage(level);
    if (!game)
        return false;
    _level = level;
    // The play controller dies with the scene, and its subscriptions with it.
    game->gameEnded.subscribe([this](const GameResult& result) { ended(result); });
    return true;
}

void LevelLoop::poll(double now)
{
    if (!_pending)
        return;
    // The event has no clock, so the first poll after it sets the deadline: seen at 10.0, the load
    // comes from 12.0 on.
    if (_due < 0.0)
        _due = now + RESULT_SECONDS;
    if (now < _due)
        return;
    const int level = _pending;
    // start clears the pending level before trying, so a failure is not retried on each poll.
    if (!start(level) && level != 1)
        start(1);
}

void LevelLoop::ended(const GameResult& result)
{
    // A cleared challenge round plays on.
    if (result.ending == GameResult::CHALLENGE_CLEARED)
        return;
    const int next = result.won && _level < Def::MAX_STAGE ? _level + 1 : _level;
    _pending = exists(next) ? next : 1;
    _due = -1.0;
}

} // namespace app
