#include "app/LevelLoop.h"

#include <algorithm>

#include "core/Def.h"
#include "core/Game.h"
#include "core/Maptool.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"
#include "tools/BotPlayer.h"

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
    if (!BotPlayer::startLevel(level))
        return false;
    _level = level;
    // The play controller dies with the scene, and its subscriptions with it.
    if (Game* game = Game::Instance())
        game->popupRequested.subscribe([this, game](const std::string& popup) { ended(*game, popup); });
    return true;
}

void LevelLoop::poll(double now)
{
    if (!_pending)
        return;
    if (_due < 0.0)
        _due = now + RESULT_SECONDS;
    if (now < _due)
        return;
    const int level = _pending;
    if (!start(level) && level != 1)
        start(1);
}

void LevelLoop::ended(const Game& game, const std::string& popup)
{
    const bool over = popup == "GameoverPopup" || popup == "ContinuePopup";
    if (!over)
        return;
    const bool won = popup == "GameoverPopup" && game.isWin == Def::WIN;
    const int next = won && _level < Def::MAX_STAGE ? _level + 1 : _level;
    _pending = exists(next) ? next : 1;
    _due = -1.0;
}

} // namespace app
