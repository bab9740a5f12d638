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
#include "services/Requests.h"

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
// A request is routed by its code alone, through the table of services/Requests.h: to a service
// inside the game, which serves it through the one typed handler installed for that code; to the
// host; or nowhere. A send in a form the code's arguments do not take is refused there, whichever
// overload made it. An in-game request with no handler installed yet, a host request with no host,
// a refused request and an event with no receiver are each logged once and counted, never
// silently lost.
class Adapter : public engine::Component {
public:
    using Handler = std::function<void(const SentMessage&)>;
    using Receiver = std::function<void(const ReceivedMessage&)>;
    using GameStart = std::function<void(bool isMyFirst, const std::vector<std::uint8_t>& myData,
                                         const std::vector<std::uint8_t>& enemyData)>;

    using Route = bridge::Route;
    static Route route(MESSAGE type) { return bridge::requestOf(type).route; }
    static const char* routeName(Route r) { return bridge::routeName(r); }

    static Adapter& Instance();

    void awake() override;

    void send(MESSAGE type);
    void send(MESSAGE type, int data);
    void send(MESSAGE type, const std::string& data);
    void send(MESSAGE type, const std::string& strData, int intData);
    void send(MESSAGE type, const std::vector<std::uint8_t>& data);
    void send(MESSAGE type, int data, const std::vector<std::uint8_t>& byteArray);

    // The in-game service of a request, called with the arguments its row declares
    // (bridge::Args: `serve<MESSAGE::ACHI_STEP>([](const std::string& id, int steps) {...})`);
    // a handler of other parameters, or for a request the table sends out of the game, does not
    // compile. A later registration replaces the earlier one.
    template <MESSAGE M, class F>
    void serve(F handler)
    {
        constexpr bridge::Request row = bridge::requestOf(M);
        static_assert(bridge::servedInGame(row.route),
                      "the table sends this request out of the game: change the table");
        _handlers[static_cast<int>(M)] = bridge::typedHandler<row.args>(std::move(handler));
    }
    bool hasHandler(MESSAGE type) const;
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
    //   const bool hooked = Adapter::addInstaller([](Adapter& a) { a.serve<MESSAGE::X>(...); });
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

    // Requests that found no service (in-game route without handler, or no host), requests
    // refused for their form (or for a code that is no MESSAGE), and events that found no
    // receiver, by code.
    int unservedCount(int type) const;
    int refusedCount(int type) const;
    int unhandledCount(int type) const;
    int unservedTotal() const;
    int refusedTotal() const;
    int unhandledTotal() const;

    // Asked before every interstitial request: true holds it back. The profile installs its rule
    // (no interstitials while the store-review prompt has not been offered yet); with none, every
    // request passes. Kept across world resets. Returns the rule it replaces.
    static std::function<bool()> setInterstitialHold(std::function<bool()> hold);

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
    void refuse(const SentMessage& message, const char* takes);
    std::map<int, Handler> _handlers;
    std::map<std::pair<int, int>, Receiver> _receivers;
    GameStart _gameStart;
    std::vector<SentMessage> _history;
    std::map<int, int> _unserved, _refused, _unhandled;
};
