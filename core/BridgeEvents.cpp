/*
 * Messages from the host and the match are turned into changes of GameManager, PlayerInfo and the
 * running Game. A static initialiser registers install(), which gives an adapter one receiver for
 * each pair of message type and payload kind. Most receivers set a flag or pass the payload on;
 * match results go through decideMatch() and paid orders through creditOrder(), which sends an
 * acknowledgement back.
 */
#include "core/BridgeEvents.h"

#include <charconv>
#include <string>

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"

namespace {

using K = ReceivedMessage;
using M = MESSAGE;

bool isMulti() { return GameManager::Instance().gameMode == GameManager::MULTI; }

// The opponent resigned, finished or failed: the result is decided here, then the usual check
// opens the result screen.
void decideMatch(int result)
{
    // A result message that arrives outside a multiplayer game must not end the game being played,
    // so it is dropped, as it is when no Game exists.
    if (!isMulti())
        return;
    Game* game = Game::Instance();
    if (!game)
        return;
    game->isWin = result;
    game->isGameOver = true;
    game->checkGameOver();
}

void sendMyInfo() { Adapter::Instance().send(M::SEND_MYINFO, GameManager::Instance().myMultiInfo()); }

void install(Adapter& a)
{
    // The helper holds the adapter by reference and is used only during install(). The receivers
    // themselves capture nothing, so they can be kept after it returns.
    auto on = [&a](M type, K::Kind kind, Adapter::Receiver r) { a.setReceiver(type, kind, std::move(r)); };
    on(M::READY_FOR_START, K::PLAIN, [](const K&) { GameManager::Instance().isReadyForStart = true; });
    // The result is the local player's, the reverse of what the opponent reports: their giving up
    // or failing is a win here, their clearing the game a loss.
    on(M::GIVEUP, K::PLAIN, [](const K&) { decideMatch(Def::WIN); });
    on(M::GAMECLEAR, K::PLAIN, [](const K&) { decideMatch(Def::LOSE); });
    on(M::GAMEOVER, K::PLAIN, [](const K&) { decideMatch(Def::WIN); });
    on(M::WAITING, K::PLAIN, [](const K&) { GameManager::Instance().isWaiting = true; });
    on(M::REQUEST_MATCHINFO, K::PLAIN, [](const K&) { sendMyInfo(); });
    on(M::SEND_MYINFO, K::PLAIN, [](const K&) { sendMyInfo(); });
    on(M::ENEMY_JOIN, K::PLAIN, [](const K&) { GameManager::Instance().isEnemyLeft = false; });
    on(M::ENEMY_LEFT, K::PLAIN, [](const K&) { GameManager::Instance().isEnemyLeft = true; });
    on(M::SIGNIN, K::PLAIN, [](const K&) { GameManager::Instance().setIsSignin(true); });
    on(M::SIGNOUT, K::PLAIN, [](const K&) { GameManager::Instance().clearSigninField(); });
    // A missing opponent is marked as left and the computer flag is set, but only in a multiplayer
    // game.
    on(M::ENEMY_MISSING, K::PLAIN, [](const K&) {
        if (!isMulti())
            return;
        GameManager& gm = GameManager::Instance();
        gm.isComputer = true;
        gm.isEnemyLeft = true;
    });
    on(M::ADMOB_REWARD_RECEIVE, K::PLAIN, [](const K&) {
        GameManager& gm = GameManager::Instance();
        // One advert message serves two purposes. If a continue was asked for, only its ready flag
        // is set and no diamonds are paid.
        if (gm.isRewardContinue) {
            gm.isRewardContinueReady = true;
            return;
        }
        // Without telling the counters: the diamond counter notices the change by itself.
        PlayerInfo& p = PlayerInfo::Instance();
        p.setDiamondWithoutDelegate(p.diamond() + BridgeEvents::REWARD_DIAMONDS);
    });
    on(M::ADMOB_REWARD_READY, K::PLAIN, [](const K&) { GameManager::Instance().isRewardAdReady = true; });

    on(M::PING, K::INT, [](const K& m) { GameManager::Instance().pingDelayTime = m.intData; });
    on(M::REWARD, K::INT, [](const K& m) {
        if (m.intData >= 0)
            PlayerInfo::Instance().setReward(m.intData);
    });
    on(M::INAPP_PURCHASE, K::INT, [](const K& m) { GameManager::Instance().rewardInappPurchase(m.intData); });
    // The same type arrives with two payloads: a number goes straight to GameManager, while text
    // names a product and an order and passes the once-only check in creditOrder().
    on(M::INAPP_PURCHASE, K::STRING, [](const K& m) { BridgeEvents::creditOrder(m.strData); });

    on(M::LOAD_SAVEDGAME, K::STRING, [](const K& m) {
        PlayerInfo& p = PlayerInfo::Instance();
        p.takeCloudCopy(m.strData);
        p.saveCloudForce();
    });
    on(M::INAPP_INIT, K::STRING, [](const K& m) { GameManager::Instance().setInappPrice(m.strData); });
    on(M::ENEMY_NAME, K::STRING, [](const K& m) { GameManager::Instance().setEnemyName(m.strData); });
    on(M::MY_NAME, K::STRING, [](const K& m) { GameManager::Instance().setMyName(m.strData); });

    on(M::DATA, K::BYTES, [](const K& m) { GameManager::Instance().multiData.push_back(m.bytes); });
}

// The variable exists for its initialiser, which registers install() during static initialisation,
// before any code here is called.
[[maybe_unused]] const bool installed = Adapter::addInstaller(install);

} // namespace

bool BridgeEvents::creditOrder(std::string_view answer)
{
    // "<product>|<order id>"
    const std::size_t bar = answer.find('|');
    int product = -1;
    const std::string_view head = answer.substr(0, bar);
    // The part before the bar must be a number to its last character. "3|A1" gives product 3 and
    // order "A1", provided isOrderId() accepts it, while "3x|A1" fails because parsing stops at
    // the x. Without a bar the whole text is parsed, and the first test below rejects it.
    auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), product);
    if (bar == std::string_view::npos || ec != std::errc() || end != head.data() + head.size() ||
        !PlayerInfo::isOrderId(answer.substr(bar + 1))) {
        engine::Log::warn("bridge: a purchase answer without a product and an order id was ignored");
        return false;
    }
    const std::string order(answer.substr(bar + 1));
    // A false result is taken as a repeated order and not as a failure, so the acknowledgement and
    // the true result follow in both cases.
    if (!PlayerInfo::Instance().creditInappOrder(order, GameManager::diamondsOfProduct(product)))
        engine::Log::info("bridge: order ", order, " was credited before; acknowledged again");
    // Only now, with the credit on disk, may the store forget the order.
    Adapter::Instance().send(M::INAPP_PURCHASE, order);
    return true;
}
