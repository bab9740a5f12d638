/*
 * Turns the opponent's decoded information, or the computer's level, into the calls that set up
 * the table, and refuses without touching anything when there is no game scene.
 */
#include "online/MatchSetup.h"

#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/platform/Log.h"
#include "online/MatchMessages.h"
#include "services/Def.h"

namespace Vk::MatchSetup {

bool gameStart(bool isMyFirst, const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>& enemyData)
{
    const std::optional<MatchInfo> enemy = MatchInfo::decode(enemyData);
    Game* game = Game::Instance();
    if (!enemy || !game) {
        engine::Log::warn("match start refused: ", enemy ? "no game scene" : "short match information");
        return false;
    }
    GameManager& gm = GameManager::Instance();
    // Filled in before setUpMatch() is called, so the set-up finds the opponent's values and, when
    // they start, their board numbers already in place.
    gm.setEnemyNational(enemy->national);
    gm.enemyBallType = enemy->ballType;
    if (!isMyFirst)
        gm.panelNumList = enemy->panels;
    game->setUpMatch(isMyFirst ? Def::PLAYER_1 : Def::PLAYER_MULTI);
    return true;
}

bool setAIMatch()
{
    Game* game = Game::Instance();
    if (!game)
        return false;
    Computer* computer = game->computer();
    game->setUpComputerMatch(computer ? computer->_level : 0);
    return true;
}

} // namespace Vk::MatchSetup
