#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "services/MESSAGE.h"

// One request as it left the facade. `shape` tells which of the six argument forms was used.
struct SentMessage {
    enum Shape { PLAIN, INT, STRING, STRING_INT, BYTES, INT_BYTES };
    int type = 0;
    Shape shape = PLAIN;
    int intData = 0;
    std::string strData;
    std::vector<std::uint8_t> bytes;
};

// One event as it came in, from the host (by entry-point name) or from the game's own services.
struct ReceivedMessage {
    enum Kind { PLAIN, INT, STRING, BYTES };
    int type = 0;
    Kind kind = PLAIN;
    int intData = 0;
    std::string strData;
    std::vector<std::uint8_t> bytes;
};

// The phone's native layer, or its desktop stand-in (app/DesktopHost). It gets every request the
// routing table hands to the host and answers, later, through the facade's entry points.
class AdapterHost {
public:
    virtual ~AdapterHost() = default;
    virtual void send(const SentMessage& message) = 0;
    virtual std::string getNationalCode() = 0;
    virtual std::string getLanguageCode() = 0;
    virtual std::string getVersionName() = 0;
    virtual std::string getDeviceUuid() = 0;
};

// The single door to platform services and the host. docs/bridge.md is the guide.
//
// A request is routed by code and argument shape (`route`): to a service inside the game, which
// serves it through the handler installed for that code and shape; to the host; or nowhere. An
// in-game request with no handler installed yet, a host request with no host, and an event with
// no receiver are each logged once per code and counted, never silently lost.
class Adapter : public engine::Component {
public:
    using Handler = std::function<void(const SentMessage&)>;
    using Receiver = std::function<void(const ReceivedMessage&)>;
    using GameStart = std::function<void(bool isMyFirst, const std::vector<std::uint8_t>& myData,
                                         const std::vector<std::uint8_t>& enemyData)>;

    // Who serves a request.
    enum class Route { HOST, DROPPED, MATCH, ADS, GAME_SERVICES, CLOUD, ANALYTICS, WAIT_POPUP };
    static Route route(int type, SentMessage::Shape shape);
    static const char* routeName(Route r);

    static Adapter& Instance();

    void awake() override;

    void send(MESSAGE type);
    void send(MESSAGE type, int data);
    void send(MESSAGE type, const std::string& data);
    void send(MESSAGE type, const std::string& strData, int intData);
    void send(MESSAGE type, const std::vector<std::uint8_t>& data);
    void send(MESSAGE type, int data, const std::vector<std::uint8_t>& byteArray);
    void send(int type);
    void send(int type, int data);
    void send(int type, const std::string& data);
    void send(int type, const std::string& strData, int intData);
    void send(int type, const std::vector<std::uint8_t>& data);
    void send(int type, int data, const std::vector<std::uint8_t>& byteArray);

    // The in-game service of a code and shape; a later registration replaces the earlier one.
    // Only codes the routing table keeps in the game reach a handler.
    void setHandler(int type, SentMessage::Shape shape, Handler handler);
    void setHandler(MESSAGE type, SentMessage::Shape shape, Handler handler)
    {
        setHandler(static_cast<int>(type), shape, std::move(handler));
    }
    bool hasHandler(int type, SentMessage::Shape shape) const;
    void clearHandlers() { _handlers.clear(); }

    // The effect of an event of a code and kind; a later registration replaces the earlier one.
    void setReceiver(int type, ReceivedMessage::Kind kind, Receiver receiver);
    void setReceiver(MESSAGE type, ReceivedMessage::Kind kind, Receiver receiver)
    {
        setReceiver(static_cast<int>(type), kind, std::move(receiver));
    }
    bool hasReceiver(int type, ReceivedMessage::Kind kind) const;
    void setGameStart(GameStart handler) { _gameStart = std::move(handler); }

    // Run on every facade as it is created (the facade goes with the world between tests), so a
    // layer that serves codes registers once, from a static initialiser:
    //   const bool hooked = Adapter::addInstaller([](Adapter& a) { a.setHandler(...); });
    // Handlers installed this way should reach their service through its Instance().
    static bool addInstaller(std::function<void(Adapter&)> installer);

    // The native layer; null leaves host requests unanswered (logged and counted). Not owned.
    static void setHost(AdapterHost* host);
    static AdapterHost* host();

    // Typed receive operations: the game's own services call these directly.
    void receive(int type);
    void receiveInt(int type, int data);
    void receiveString(int type, const std::string& data);
    void receiveByteArray(int type, const std::vector<std::uint8_t>& data);
    void gamestart(bool isMyFirst, const std::vector<std::uint8_t>& myData, const std::vector<std::uint8_t>& enemyData);

    // The host's entry points, by method name with one text argument: "receive", "receiveInt",
    // "receiveString", "receiveByteArray", "gamestart", "callbackAchievement". The text comes from
    // outside the game: a malformed one is logged and changes nothing (false).
    bool hostCall(std::string_view method, std::string_view text);

    engine::Delegate<const SentMessage&> sent;
    engine::Delegate<const ReceivedMessage&> received;
    const std::vector<SentMessage>& history() const { return _history; }
    void clearHistory() { _history.clear(); }

    // Requests that found no service (in-game route without handler, or no host), and events that
    // found no receiver, by code.
    int unservedCount(int type) const;
    int unhandledCount(int type) const;
    int unservedTotal() const;
    int unhandledTotal() const;

    // Asked before every interstitial request: true holds it back. The profile installs its rule
    // (no interstitials while the store-review prompt has not been offered yet); with none, every
    // request passes. Kept across world resets.
    static void setInterstitialHold(std::function<bool()> hold);

    // Device facts: the host's answers ("none", "en", "1.0.0" and "" when it has none).
    std::string getNationalCode();
    std::string getLanguageCode();
    std::string getVersionName();
    std::string getDeviceUuid();
    // A new identifier from the game's own generator (not from the host).
    std::string getUUID();

    static constexpr std::size_t HISTORY_LIMIT = 256;

private:
    void dispatch(SentMessage message);
    void deliver(ReceivedMessage message);
    std::map<std::pair<int, int>, Handler> _handlers;
    std::map<std::pair<int, int>, Receiver> _receivers;
    GameStart _gameStart;
    std::vector<SentMessage> _history;
    std::map<int, int> _unserved, _unhandled;
};
