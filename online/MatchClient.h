#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "online/RelayClient.h"

namespace Vk {

class MatchDriver;

// The game's connection to the relay, in the simplest way the service offers: the region with the
// best ping, any open room of it, or else a new two-player room. No filter on rooms, so players
// who chose different stakes meet. What it learns goes to the match driver.
class MatchClient : public RelayClient, private RelayListener {
public:
    MatchClient(MatchDriver& driver, std::string appId);
    ~MatchClient() override;

    // Name server, then best region, then a room: the rest follows from the notifications.
    void connect();
    void connectBestRegion(RelayRegionHandler& regions);
    void createRoom() { RelayClient::createRoom(MAX_PLAYERS); }
    // Sends nothing for an empty payload.
    void sendData(std::uint8_t eventCode, const std::vector<std::uint8_t>& data);
    void startGame();
    void log(const std::string&) {}

    // From reaching a region's master until the link is gone.
    bool isConnectedToMaster() const { return _isConnectedToMaster; }
    // The last search for a match ended without reaching the relay (the player has been told).
    bool searchFailed() const { return _searchFailed; }

    // "usr0" .. "usr99": the name the opponent sees.
    static std::string drawNickname();
    // The relay's name server for this process, "host:port"; empty for the configured one (or
    // the in-process relay). The bot's --relay sets it.
    static void setAddress(std::string address);

    static constexpr int MAX_PLAYERS = 2;

private:
    void onRegionListReceived(RelayRegionHandler& regions) override;
    void onConnectedToMaster() override;
    void onJoinRandomFailed(int code, const std::string& message) override;
    void onCreateRoomFailed(int code, const std::string& message) override;
    void onJoinedRoom() override;
    void onPlayerEnteredRoom(const RelayPlayer& player) override;
    void onPlayerLeftRoom(const RelayPlayer& player) override;
    void onPlayerAway(const RelayPlayer& player) override;
    void onLeftRoom() override;
    void onDisconnected(RelayDisconnectCause cause) override;
    void onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int senderActor) override;
    // Announces the room's other player, if there is one.
    void announcePeer();
    // Looking for a match came to nothing: the player hears why the wait ended.
    void tellUnreachable();
    bool _searching = false; // from connect() until a room is joined or the link is gone
    bool _searchFailed = false;

    MatchDriver& _driver;
    bool _isConnectedToMaster = false;
};

} // namespace Vk
