/*
 * Passes what the match driver and its relay client learn on to the game through Adapter. The
 * receive calls feed the game an event under its MESSAGE number, while send asks something of the
 * host. No match state is kept here: the one decision is in pingDisconnectTime(), and _driver is
 * used just to leave the room.
 */
#include "online/PhotonCallback.h"

#include "online/PhotonManager.h"
#include "services/Adapter.h"

// Each operation becomes the bridge event of the same meaning, received through the facade like
// any event from the host; the requests (the wait dialog) go out through it.
namespace Vk {

namespace {
Adapter& bridge() { return Adapter::Instance(); }
int code(MESSAGE m) { return static_cast<int>(m); }
} // namespace

void PhotonCallback::needMyInfo() { bridge().receive(code(MESSAGE::REQUEST_MATCHINFO)); }

void PhotonCallback::setWaiting() { bridge().receive(code(MESSAGE::WAITING)); }

void PhotonCallback::gameStart(bool isMyFirst, const std::vector<std::uint8_t>& myData,
                               const std::vector<std::uint8_t>& enemyData)
{
    // Has a bridge method of its own, since it carries a flag and two byte arrays at once.
    bridge().gamestart(isMyFirst, myData, enemyData);
}

void PhotonCallback::setAIMatch() { bridge().receive(code(MESSAGE::AI_MATCHING)); }

void PhotonCallback::OnLeftRoom() { bridge().receive(code(MESSAGE::ENEMY_MISSING)); }

void PhotonCallback::pingDisconnectTime(int time)
{
    bridge().receiveInt(code(MESSAGE::PING), time);
    // A time equal to the limit is still tolerated. Above it, the missing opponent is reported
    // before the room is left.
    if (time > SILENCE_LIMIT) {
        bridge().receive(code(MESSAGE::ENEMY_MISSING));
        _driver.leaveRoom();
    }
}

void PhotonCallback::receiveData(const std::vector<std::uint8_t>& data) { bridge().receiveByteArray(code(MESSAGE::DATA), data); }

void PhotonCallback::onPeerJoin() { bridge().receive(code(MESSAGE::ENEMY_JOIN)); }

// Only asks to leave; ENEMY_MISSING is the event that OnLeftRoom() reports.
void PhotonCallback::onPeerLeft() { _driver.leaveRoom(); }

void PhotonCallback::setEnemyName(const std::string& name) { bridge().receiveString(code(MESSAGE::ENEMY_NAME), name); }

void PhotonCallback::showWaitDialog() { bridge().send(MESSAGE::SHOW_WAIT_DIALOG); }

void PhotonCallback::hideWaitDialog() { bridge().send(MESSAGE::HIDE_WAIT_DIALOG); }

void PhotonCallback::giveup() { bridge().receive(code(MESSAGE::GIVEUP)); }
void PhotonCallback::gameClear() { bridge().receive(code(MESSAGE::GAMECLEAR)); }
void PhotonCallback::gameFailed() { bridge().receive(code(MESSAGE::GAMEOVER)); }

void PhotonCallback::readyForStart() { bridge().receive(code(MESSAGE::READY_FOR_START)); }

} // namespace Vk
