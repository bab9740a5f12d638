/*
 * Passes match news to the game as MESSAGE codes on the shared Adapter: receive calls bring news
 * in, send calls put requests out. The only state is the reference to the driver, used to leave
 * the room when the opponent goes silent or departs. Leaving finishes in a second step: the
 * driver's onLeftRoom calls OnLeftRoom here once the relay confirms.
 */
#include "online/MatchEvents.h"

#include "online/MatchDriver.h"
#include "services/Adapter.h"

// Each operation becomes the bridge event of the same meaning, received through the facade like
// any event from the host; the requests (the wait dialog) go out through it.
namespace Vk {

namespace {
Adapter& bridge() { return Adapter::Instance(); }
int code(MESSAGE m) { return static_cast<int>(m); }
} // namespace

void MatchEvents::needMyInfo() { bridge().receive(code(MESSAGE::REQUEST_MATCHINFO)); }

void MatchEvents::setWaiting() { bridge().receive(code(MESSAGE::WAITING)); }

void MatchEvents::gameStart(bool isMyFirst, const std::vector<std::uint8_t>& myData,
                               const std::vector<std::uint8_t>& enemyData)
{
    bridge().gamestart(isMyFirst, myData, enemyData);
}

void MatchEvents::setAIMatch() { bridge().receive(code(MESSAGE::AI_MATCHING)); }

void MatchEvents::OnLeftRoom() { bridge().receive(code(MESSAGE::ENEMY_MISSING)); }

void MatchEvents::pingDisconnectTime(int time)
{
    bridge().receiveInt(code(MESSAGE::PING), time);
    // The driver calls this on each in-play tick with its tick count divided by ten, so 309 ticks
    // give 30 and pass, while 310 give 31 and leave the room.
    if (time > SILENCE_LIMIT) {
        bridge().receive(code(MESSAGE::ENEMY_MISSING));
        _driver.leaveRoom();
    }
}

void MatchEvents::receiveData(const std::vector<std::uint8_t>& data) { bridge().receiveByteArray(code(MESSAGE::DATA), data); }

void MatchEvents::onPeerJoin() { bridge().receive(code(MESSAGE::ENEMY_JOIN)); }

// Raises no event itself; ENEMY_MISSING follows through OnLeftRoom when the leave is confirmed.
void MatchEvents::onPeerLeft() { _driver.leaveRoom(); }

void MatchEvents::setEnemyName(const std::string& name) { bridge().receiveString(code(MESSAGE::ENEMY_NAME), name); }

void MatchEvents::showWaitDialog() { bridge().send(MESSAGE::SHOW_WAIT_DIALOG); }

void MatchEvents::hideWaitDialog() { bridge().send(MESSAGE::HIDE_WAIT_DIALOG); }

void MatchEvents::giveup() { bridge().receive(code(MESSAGE::GIVEUP)); }
void MatchEvents::gameClear() { bridge().receive(code(MESSAGE::GAMECLEAR)); }
void MatchEvents::gameFailed() { bridge().receive(code(MESSAGE::GAMEOVER)); }

void MatchEvents::readyForStart() { bridge().receive(code(MESSAGE::READY_FOR_START)); }

} // namespace Vk
