#include "online/PhotonClient.h"

#include "engine/platform/Random.h"
#include "online/PhotonManager.h"

namespace Vk {

PhotonClient::PhotonClient(PhotonManager& driver, std::string appId)
    : _driver(driver), _appId(std::move(appId)), _nickname(drawNickname())
{
}

PhotonClient::~PhotonClient() = default;

std::string PhotonClient::drawNickname() { return "usr" + std::to_string(engine::Random::range(0, 99)); }

void PhotonClient::connect() {}
void PhotonClient::disconnect() { _isConnectedToMaster = false; }
void PhotonClient::joinRandomRoom() {}
void PhotonClient::createRoom() {}
void PhotonClient::leaveRoom() {}
void PhotonClient::sendData(std::uint8_t, const std::vector<std::uint8_t>&) {}
void PhotonClient::startGame() {}
void PhotonClient::service() {}

} // namespace Vk
