#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Vk {

class MatchDriver;

// How the match driver and the relay client tell the rest of the game what happened: each
// operation becomes the bridge event of the same meaning and its effect on the game state.
class MatchEvents {
public:
    explicit MatchEvents(MatchDriver& driver) : _driver(driver) {}

    void needMyInfo();
    void setWaiting();
    void gameStart(bool isMyFirst, const std::vector<std::uint8_t>& myData, const std::vector<std::uint8_t>& enemyData);
    void setAIMatch();
    void OnLeftRoom();
    // Whole seconds the opponent has been silent; above SILENCE_LIMIT the computer takes over.
    void pingDisconnectTime(int time);
    void receiveData(const std::vector<std::uint8_t>& data);
    void onPeerJoin();
    void onPeerLeft();
    void setEnemyName(const std::string& name);
    void showWaitDialog();
    void hideWaitDialog();
    void giveup();
    void gameClear();
    void gameFailed();
    void readyForStart();

    static constexpr int SILENCE_LIMIT = 30;

private:
    MatchDriver& _driver;
};

} // namespace Vk
