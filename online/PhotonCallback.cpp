#include "online/PhotonCallback.h"

#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "online/MatchSetup.h"
#include "online/PhotonManager.h"
#include "services/Adapter.h"
#include "services/Def.h"

// Each operation applies what the bridge's receive side does for its event; the requests
// (wait dialog, fresh match information) go out through the facade like any other.
namespace Vk {

void PhotonCallback::needMyInfo()
{
    Adapter::Instance().send(MESSAGE::SEND_MYINFO, GameManager::Instance().myMultiInfo());
}

void PhotonCallback::setWaiting() { GameManager::Instance().isWaiting = true; }

void PhotonCallback::gameStart(bool isMyFirst, const std::vector<std::uint8_t>& myData,
                               const std::vector<std::uint8_t>& enemyData)
{
    MatchSetup::gameStart(isMyFirst, myData, enemyData);
}

void PhotonCallback::setAIMatch() { MatchSetup::setAIMatch(); }

void PhotonCallback::enemyMissing()
{
    GameManager& gm = GameManager::Instance();
    if (gm.gameMode != GameManager::MULTI)
        return;
    gm.isComputer = true;
    gm.isEnemyLeft = true;
}

void PhotonCallback::OnLeftRoom() { enemyMissing(); }

void PhotonCallback::pingDisconnectTime(int time)
{
    GameManager::Instance().pingDelayTime = time;
    if (time > SILENCE_LIMIT) {
        enemyMissing();
        _driver.leaveRoom();
    }
}

void PhotonCallback::receiveData(const std::vector<std::uint8_t>& data) { GameManager::Instance().multiData.push_back(data); }

void PhotonCallback::onPeerJoin() { GameManager::Instance().isEnemyLeft = false; }

void PhotonCallback::onPeerLeft() { _driver.leaveRoom(); }

void PhotonCallback::setEnemyName(const std::string& name) { GameManager::Instance().setEnemyName(name); }

void PhotonCallback::showWaitDialog() { Adapter::Instance().send(MESSAGE::SHOW_WAIT_DIALOG); }

void PhotonCallback::hideWaitDialog() { Adapter::Instance().send(MESSAGE::HIDE_WAIT_DIALOG); }

void PhotonCallback::decided(int isWin)
{
    if (GameManager::Instance().gameMode != GameManager::MULTI)
        return;
    Game* game = Game::Instance();
    if (!game)
        return;
    game->isWin = isWin;
    game->isGameOver = true;
    game->checkGameOver();
}

void PhotonCallback::giveup() { decided(Def::WIN); }
void PhotonCallback::gameClear() { decided(Def::LOSE); }
void PhotonCallback::gameFailed() { decided(Def::WIN); }

void PhotonCallback::readyForStart() { GameManager::Instance().isReadyForStart = true; }

} // namespace Vk
