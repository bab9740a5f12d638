/*
 * Walks the relay connection towards a room by answering each notification with the next request:
 * region list, pings, the best region's master, a random room, and a new room if that fails. The
 * object is its own listener, so connect() starts the chain and the notification methods carry it
 * on, passing progress to the driver and its callback. _searching tells whether the player is
 * still looking for a match, and so whether a failure is worth a message.
 */
#include "online/PhotonClient.h"

#include "core/GameManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "online/PhotonManager.h"
#include "ui/TextIdMatch.h"
#include "ui/UIToast.h"
#include "ui/XmlLocalization.h"

namespace Vk {

namespace {
std::string& addressOverride()
{
    // One string shared by all clients; while it is empty, the relay client picks the address
    // itself.
    static std::string address;
    return address;
}
} // namespace

PhotonClient::PhotonClient(PhotonManager& driver, std::string appId)
    : RelayClient(std::move(appId), ""), _driver(driver)
{
    setNickName(drawNickname());
    setListener(this);
}

// The base destructor runs after this object's own members are gone, so the base must not keep it
// as listener.
PhotonClient::~PhotonClient() { setListener(nullptr); }

std::string PhotonClient::drawNickname() { return "usr" + std::to_string(engine::Random::range(0, 99)); }

void PhotonClient::setAddress(std::string address) { addressOverride() = std::move(address); }

void PhotonClient::connect()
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

void PhotonClient::tellUnreachable()
{
    // The first failure of a search shows the toast and clears the flag, so a second one, such as
    // the closing that follows, stays quiet.
    if (!_searching)
        return;
    _searching = false;
    _searchFailed = true;
    UIToast::show(XmlLocalization::GetValue(TextId::MATCH_UNREACHABLE));
}

void PhotonClient::onRegionListReceived(RelayRegionHandler& regions)
{
    regions.pingMinimumOfRegions([this](RelayRegionHandler& measured) { connectBestRegion(measured); });
}

void PhotonClient::connectBestRegion(RelayRegionHandler& regions)
{
    const RelayRegion* best = regions.bestRegion();
    if (!best || !connectToRegionMaster(best->code)) {
        engine::Log::warn("relay: no region answered");
        // Told before disconnecting: a close of our own arrives as CLIENT_REQUEST, which
        // onDisconnected() does not announce.
        tellUnreachable();
        _driver.disconnect();
    }
}

void PhotonClient::onConnectedToMaster()
{
    _isConnectedToMaster = true;
    joinRandomRoom();
}

// The base class is back in CONNECTED_TO_MASTER by now, which createRoom() requires.
void PhotonClient::onJoinRandomFailed(int, const std::string&) { createRoom(); }

void PhotonClient::onCreateRoomFailed(int code, const std::string&)
{
    engine::Log::warn("relay: a room could not be created (", code, ")");
    tellUnreachable();
    _driver.disconnect();
}

// Serves both ways of meeting: the peer was there when we joined, or came later. In a room just
// created no other player is found, and nothing is reported.
void PhotonClient::announcePeer()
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

void PhotonClient::onJoinedRoom()
{
    _searching = false;
    _driver.startThread();
    announcePeer();
    _driver.callback().hideWaitDialog();
    _driver.callback().setWaiting();
}

void PhotonClient::onPlayerEnteredRoom(const RelayPlayer&) { announcePeer(); }

void PhotonClient::onPlayerLeftRoom(const RelayPlayer&) { _driver.callback().onPeerLeft(); }

void PhotonClient::onLeftRoom() { _driver.onLeftRoom(); }

void PhotonClient::onDisconnected(RelayDisconnectCause cause)
{
    _isConnectedToMaster = false;
    _driver.callback().hideWaitDialog();
    // A link lost while still looking for a match (refused, silent, full) leaves the player at the
    // stake picker: say so. One we closed ourselves, or lost mid-match, needs no word here.
    if (cause != RelayDisconnectCause::CLIENT_REQUEST)
        tellUnreachable();
    _searching = false;
}

void PhotonClient::onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int)
{
    _driver.onEvent(code, data);
}

void PhotonClient::sendData(std::uint8_t eventCode, const std::vector<std::uint8_t>& data)
{
    if (!data.empty())
        raiseEvent(eventCode, data);
}

void PhotonClient::startGame() { GameManager::Instance().gameMode = GameManager::MULTI; }

} // namespace Vk
