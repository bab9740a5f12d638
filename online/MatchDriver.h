#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/time/Routine.h"
#include "online/MatchMessages.h"
#include "online/MatchEvents.h"

namespace Vk {

class MatchClient;

// Drives one online match: starts the connection, proves in a two-player room that the other
// player is really there (a check handshake), swaps the match information and decides who
// throws first, keeps the link alive in play and notices a silent opponent, and forwards shot
// records both ways. Game code reaches it only through MESSAGE codes sent to the Adapter.
class MatchDriver : public engine::Component {
public:
    enum ThreadType { THREAD_NONE = 0, THREAD_CONNECT = 1, THREAD_MAPSELECT = 2, THREAD_INGAME = 3 };

    static constexpr double TICK_SECONDS = 0.1;
    static constexpr int HANDSHAKE_PERIOD = 10; // a handshake message on the tick after this many
    static constexpr int HANDSHAKE_TRIES = 20;  // unanswered periods before the computer plays
    static constexpr int PING_PERIOD = 50;      // ticks between pings in play

    static MatchDriver& Instance();

    void awake() override;
    void update() override;
    void onDestroy() override;

    void connect(const std::vector<std::uint8_t>& data);
    void joinRandomRoom(const std::vector<std::uint8_t>& data);
    void rematch(const std::vector<std::uint8_t>& data);
    void sendMyInfoWithData(const std::vector<std::uint8_t>& data);
    void sendData(const std::vector<std::uint8_t>& data);
    void sendPing();
    void giveup();
    void clearGame();
    void failGame();
    void readyForStart();
    void leaveRoom();
    void disconnect();
    bool isConnected() const;
    void startThread();
    void endThread();
    void synchro(const std::vector<std::uint8_t>& data);
    // Every event the client receives from the opponent, before anything else looks at it.
    void onEvent(std::uint8_t code, const std::vector<std::uint8_t>& payload);
    // The relay confirmed that this side left the room.
    void onLeftRoom();

    // One 0.1-second step of the work routine (the routine calls it; tests may too).
    void tick();

    MatchClient& client() { return *_client; }
    MatchEvents& callback() { return _callback; }

    bool _threadEnd = true;
    int _threadType = THREAD_NONE;
    int _pingTimer = 0;
    bool _isSendInfo = false;
    bool _isReceivedInfo = false;
    bool _isRecvCheck = false;
    bool _isRecvCheckSuccess = false;
    UserLevel _myUserLevel{};
    UserLevel _enemyUserLevel{};
    std::vector<std::uint8_t> _myData;
    std::vector<std::uint8_t> _enemyData;
    // The work routine's own counters, from 0 each time it starts.
    int _pingSendTimer = 0;
    int _matchDelay = 0;

    // When set, the draw for who starts comes from here instead of the random source (tests).
    std::function<UserLevel()> drawUserLevel;

private:
    void sendMyInfo(const std::vector<std::uint8_t>& myData);
    void createUserLevel();
    int checkUserLevel() const { return compareUserLevel(_myUserLevel, _enemyUserLevel); }
    void checkGameStart();
    void sendConnectCheck();
    void sendConnectSuccess();
    void raise(std::uint8_t code, const std::vector<std::uint8_t>& payload);
    engine::Routine workThread();

    MatchEvents _callback{*this};
    std::unique_ptr<MatchClient> _client;
    engine::RoutineHandle _work;
};

} // namespace Vk
