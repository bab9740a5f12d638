#include "online/MatchDriver.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/object/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "online/MatchSetup.h"
#include "online/MatchClient.h"
#include "services/Adapter.h"
#include "services/Def.h"

namespace Vk {

MatchDriver& MatchDriver::Instance() { return engine::singleton<MatchDriver>(); }

void MatchDriver::awake()
{
    // A second driver (a scene that carries one of its own) leaves the first in charge.
    for (MatchDriver* other : engine::World::get().findObjectsOfType<MatchDriver>(true)) {
        if (other != this && !other->gameObject().isDestroyPending()) {
            engine::destroy(&gameObject());
            return;
        }
    }
    _client = std::make_unique<MatchClient>(*this, Def::RELAY_APP_ID());
}

void MatchDriver::onDestroy()
{
    if (_client)
        _client->disconnect();
}

namespace {
// The codes the driver serves and the match set-up it asks for, on every facade as it is made.
void install(Adapter& a)
{
    using M = MESSAGE;
    using Bytes = bridge::Bytes;
    auto me = [] { return &MatchDriver::Instance(); };
    a.serve<M::MULTIPLAY>([me](const Bytes& b) { me()->connect(b); });
    a.serve<M::REMATCH>([me](const Bytes& b) { me()->rematch(b); });
    a.serve<M::SEND_MYINFO>([me](const Bytes& b) { me()->sendMyInfoWithData(b); });
    a.serve<M::DATA>([me](const Bytes& b) { me()->sendData(b); });
    a.serve<M::PING>([me] { me()->sendPing(); });
    a.serve<M::READY_FOR_START>([me] { me()->readyForStart(); });
    a.serve<M::GIVEUP>([me] { me()->giveup(); });
    a.serve<M::GAMECLEAR>([me] { me()->clearGame(); });
    a.serve<M::GAMEOVER>([me] { me()->failGame(); });
    a.serve<M::LEFT_ROOM>([me] { me()->leaveRoom(); });
    // A cancel also stops the handshake, whose fallback would set a computer match up behind the menu.
    a.serve<M::MATCH_CANCEL>([me] {
        me()->endThread();
        me()->leaveRoom();
    });
    a.setGameStart([](bool isMyFirst, const std::vector<std::uint8_t>& mine, const std::vector<std::uint8_t>& theirs) {
        MatchSetup::gameStart(isMyFirst, mine, theirs);
    });
    a.setReceiver(MESSAGE::AI_MATCHING, ReceivedMessage::PLAIN, [](const ReceivedMessage&) { MatchSetup::setAIMatch(); });
}

[[maybe_unused]] const bool installed = Adapter::addInstaller(install);
} // namespace

void MatchDriver::update()
{
    // The client's notifications, received events included, all arrive inside this call.
    if (_client)
        _client->service();
}

void MatchDriver::connect(const std::vector<std::uint8_t>& data)
{
    _myData = data;
    _callback.showWaitDialog();
    _client->connect();
}

void MatchDriver::joinRandomRoom(const std::vector<std::uint8_t>& data)
{
    _myData = data;
    _client->joinRandomRoom();
}

void MatchDriver::rematch(const std::vector<std::uint8_t>& data)
{
    _myData = data;
    sendMyInfo(data);
}

void MatchDriver::sendMyInfoWithData(const std::vector<std::uint8_t>& data) { rematch(data); }

void MatchDriver::sendData(const std::vector<std::uint8_t>& data)
{
    if (isConnected())
        raise(MatchEvent::DATA, data);
}

void MatchDriver::sendPing() { raise(MatchEvent::PING, controlPayload(MatchEvent::PING)); }
void MatchDriver::giveup() { raise(MatchEvent::GIVEUP, controlPayload(MatchEvent::GIVEUP)); }
void MatchDriver::clearGame() { raise(MatchEvent::CLEAR, controlPayload(MatchEvent::CLEAR)); }
void MatchDriver::failGame() { raise(MatchEvent::FAIL, controlPayload(MatchEvent::FAIL)); }
void MatchDriver::readyForStart() { raise(MatchEvent::READY_FOR_START, controlPayload(MatchEvent::READY_FOR_START)); }
void MatchDriver::sendConnectCheck() { raise(MatchEvent::CONNECT_CHECK, controlPayload(MatchEvent::CONNECT_CHECK)); }
void MatchDriver::sendConnectSuccess()
{
    raise(MatchEvent::CONNECT_SUCCESS, controlPayload(MatchEvent::CONNECT_SUCCESS));
}

void MatchDriver::raise(std::uint8_t code, const std::vector<std::uint8_t>& payload) { _client->sendData(code, payload); }

void MatchDriver::leaveRoom()
{
    if (isConnected())
        _client->leaveRoom();
}

void MatchDriver::disconnect()
{
    _client->disconnect();
    _callback.hideWaitDialog();
}

bool MatchDriver::isConnected() const { return _client && _client->isConnectedToMaster(); }

void MatchDriver::startThread()
{
    _threadType = THREAD_CONNECT;
    _threadEnd = false;
    _isRecvCheck = _isRecvCheckSuccess = false;
    // A routine left from an earlier match would tick twice as often with this one.
    stopRoutine(_work);
    _work = startRoutine(workThread());
}

void MatchDriver::endThread()
{
    _threadType = THREAD_NONE;
    _threadEnd = true;
}

void MatchDriver::onLeftRoom()
{
    _threadType = THREAD_NONE;
    _threadEnd = true;
    _callback.OnLeftRoom();
    disconnect();
}

engine::Routine MatchDriver::workThread()
{
    _pingSendTimer = 0;
    _matchDelay = 0;
    // Each tick is due a tenth of a second after the one before on the game clock, not a tenth
    // after the frame the last one ran in: frames rarely fall on the tenth, and the handshake and
    // silence limits count ticks.
    double due = engine::Time::timeAsDouble();
    while (!_threadEnd) {
        due += TICK_SECONDS;
        co_await engine::waitSeconds(std::max(0.0, due - engine::Time::timeAsDouble()));
        tick();
    }
}

void MatchDriver::tick()
{
    switch (_threadType) {
    case THREAD_CONNECT:
        if (++_pingSendTimer <= HANDSHAKE_PERIOD)
            break;
        _pingSendTimer = 0;
        if (_isRecvCheck || _isRecvCheckSuccess)
            sendConnectSuccess();
        else
            sendConnectCheck();
        if (_isRecvCheckSuccess) {
            _isRecvCheck = _isRecvCheckSuccess = false;
            sendMyInfo(_myData);
            _threadType = THREAD_MAPSELECT;
        } else if (++_matchDelay > HANDSHAKE_TRIES) {
            _isRecvCheck = _isRecvCheckSuccess = false;
            _matchDelay = 0;
            _threadEnd = true;
            leaveRoom();
            _callback.setAIMatch();
        }
        break;
    case THREAD_MAPSELECT:
        _pingTimer = 0;
        if (_isReceivedInfo && _isSendInfo)
            checkGameStart();
        break;
    case THREAD_INGAME:
        ++_pingTimer;
        _callback.pingDisconnectTime(_pingTimer / 10);
        if (++_pingSendTimer >= PING_PERIOD) {
            _pingSendTimer = 0;
            sendPing();
        }
        break;
    default:
        _threadType = THREAD_NONE;
        _threadEnd = true;
        break;
    }
}

void MatchDriver::sendMyInfo(const std::vector<std::uint8_t>& myData)
{
    if (myData.empty()) {
        _callback.needMyInfo();
        return;
    }
    createUserLevel();
    Synchro s;
    s.userLevel = _myUserLevel;
    s.info = myData;
    raise(MatchEvent::SYNCHRO, s.encode());
    _isSendInfo = true;
    _threadType = THREAD_MAPSELECT;
}

void MatchDriver::createUserLevel()
{
    if (drawUserLevel) {
        _myUserLevel = drawUserLevel();
        return;
    }
    for (std::uint8_t& b : _myUserLevel)
        b = static_cast<std::uint8_t>(engine::Random::range(0, 127));
}

void MatchDriver::synchro(const std::vector<std::uint8_t>& data)
{
    // A payload of another length is no SYNCHRO: a short one carries no usable draw, and answering
    // it could let both sides start first.
    const std::optional<Synchro> s = Synchro::decode(data);
    if (!s) {
        engine::Log::warn("opponent's match information rejected: ", data.size(), " bytes");
        return;
    }
    _enemyData = data;
    _enemyUserLevel = s->userLevel;
    _isReceivedInfo = true;
}

void MatchDriver::checkGameStart()
{
    const int r = checkUserLevel();
    if (r == 0) {
        _isSendInfo = _isReceivedInfo = false;
        sendMyInfo(_myData);
        return;
    }
    _enemyData.erase(_enemyData.begin(), _enemyData.begin() + 4);
    _isSendInfo = _isReceivedInfo = false;
    _threadType = THREAD_INGAME;
    _callback.gameStart(r > 0, _myData, _enemyData);
}

void MatchDriver::onEvent(std::uint8_t code, const std::vector<std::uint8_t>& payload)
{
    _pingTimer = 0;
    switch (code) {
    case MatchEvent::SYNCHRO: synchro(payload); break;
    case MatchEvent::DATA: _callback.receiveData(payload); break;
    case MatchEvent::GIVEUP: _callback.giveup(); break;
    case MatchEvent::CLEAR: _callback.gameClear(); break;
    case MatchEvent::FAIL: _callback.gameFailed(); break;
    case MatchEvent::READY_FOR_START: _callback.readyForStart(); break;
    case MatchEvent::CONNECT_CHECK: _isRecvCheck = true; break;
    case MatchEvent::CONNECT_SUCCESS: _isRecvCheckSuccess = true; break;
    default: break; // PING, and codes this game does not know
    }
}

} // namespace Vk
