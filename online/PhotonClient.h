#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Vk {

class PhotonManager;

// The game's connection to the relay: the region with the best ping, any open room or else a new
// two-player room, and events to the other player of the room. What it learns goes to the
// match driver.
class PhotonClient {
public:
    PhotonClient(PhotonManager& driver, std::string appId);
    ~PhotonClient();

    void connect();
    void disconnect();
    void joinRandomRoom();
    void createRoom();
    void leaveRoom();
    // Sends nothing for an empty payload.
    void sendData(std::uint8_t eventCode, const std::vector<std::uint8_t>& data);
    void startGame();
    // Sends what is queued and dispatches what arrived; all notifications happen in here.
    void service();

    bool isConnectedToMaster() const { return _isConnectedToMaster; }
    const std::string& nickname() const { return _nickname; }

    // "usr0" .. "usr99": the name the opponent sees.
    static std::string drawNickname();

private:
    PhotonManager& _driver;
    std::string _appId;
    std::string _nickname;
    bool _isConnectedToMaster = false;
};

} // namespace Vk
