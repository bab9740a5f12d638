#include "online/MatchClient.h"

#include "core/GameManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "online/MatchDriver.h"
#include "ui/text/TextIdMatch.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

namespace Vk {

namespace {
std::string& addressOverride()
{
    static std::string address;
    return address;
}
} // namespace

MatchClient::MatchClient(MatchDriver& driver, std::string appId)
    : RelayClient(std::move(appId), ""), _driver(driver)
{
    setNickName(drawNickname());
    setListener(this);
}

MatchClient::~MatchClient() { setListener(nullptr); }

std::string MatchClient::drawNickname() { return "usr" + std::to_string(engine::Random::range(0, 99)); }

void MatchClient::setAddress(std::string address) { addressOverride() = std::move(address); }

void MatchClient::connect()
{
    // The client is reused: a match left earlier may still be closing its link.
    if (isConnected())
        disconnect();
    _searching = true;
    _searchFailed = false;
    if (!connectToNameServer(addressOverride())) {
        // Nothing more will come: the stake picker must not stay behind a wait dialog.
        engine::Log::warn("relay: could not start connecting");
        _driver.callback().hideWaitDialog();
        tellUnreachable();
    }
}

void MatchClient::tellUnreachable()
{
    if (!_searching)
        return;
    _searching = false;
    _searchFailed = true;
    UIToast::show(XmlLocalization::GetValue(TextId::MATCH_UNREACHABLE));
}

void MatchClient::onRegionListReceived(RelayRegionHandler& regions)
{
    regions.pingMinimumOfRegions([this](RelayRegionHandler& measured) { connectBestRegion(measured); });
}

void MatchClient::connectBestRegion(RelayRegionHandler& regions)
{
    const RelayRegion* best = regions.bestRegion();
    if (!best || !connectToRegionMaster(best->code)) {
        engine::Log::warn("relay: no region answered");
        tellUnreachable();
        _driver.disconnect();
    }
}

void MatchClient::onConnectedToMaster()
{
    _isConnectedToMaster = true;
    joinRandomRoom();
}

void MatchClient::onJoinRandomFailed(int, const std::string&) { createRoom(); }

void MatchClient::onCreateRoomFailed(int code, const std::string&)
{
    engine::Log::warn("relay: a room could not be created (", code, ")");
    tellUnreachable();
    _driver.disconnect();
}

void MatchClient::announcePeer()
{
    const RelayRoom* room = currentRoom();
    if (!room)
        return;
    for (const RelayPlayer& p : room->players) {
        if (p.isLocal)
            continue;
        _driver.callback().onPeerJoin();
        _driver.callback().setEnemyName(p.nickname);
        return;
    }
}

void MatchClient::onJoinedRoom()
{
    _searching = false;
    _driver.startThread();
    announcePeer();
    _driver.callback().hideWaitDialog();
    _driver.callback().setWaiting();
}

void MatchClient::onPlayerEnteredRoom(const RelayPlayer&) { announcePeer(); }

void MatchClient::onPlayerLeftRoom(const RelayPlayer&) { _driver.callback().onPeerLeft(); }

// Its seat is held for it for the relay's grace time; the match goes on when it is back, and
// the computer takes over (onPlayerLeftRoom) when it is not.
void MatchClient::onPlayerAway(const RelayPlayer&) { UIToast::show(XmlLocalization::GetValue(TextId::MATCH_WAITING_OPPONENT)); }

void MatchClient::onLeftRoom() { _driver.onLeftRoom(); }

void MatchClient::onDisconnected(RelayDisconnectCause cause)
{
    _isConnectedToMaster = false;
    _driver.callback().hideWaitDialog();
    // A link lost while still looking for a match (refused, silent, full) leaves the player at the
    // stake picker: say so. One we closed ourselves, or lost mid-match, needs no word here.
    if (cause != RelayDisconnectCause::CLIENT_REQUEST)
        tellUnreachable();
    _searching = false;
}

void MatchClient::onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int)
{
    _driver.onEvent(code, data);
}

void MatchClient::sendData(std::uint8_t eventCode, const std::vector<std::uint8_t>& data)
{
    if (!data.empty())
        raiseEvent(eventCode, data);
}

void MatchClient::startGame() { GameManager::Instance().gameMode = GameManager::MULTI; }

} // namespace Vk
