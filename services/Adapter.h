#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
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

// The single door to platform services and the host. Services register a handler for the codes
// they serve; every request is also recorded (the most recent ones) and announced on `sent`, so
// tests and tools can watch the traffic.
class Adapter : public engine::Component {
public:
    using Handler = std::function<void(const SentMessage&)>;

    static Adapter& Instance();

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

    // One handler per code and shape; a later registration replaces the earlier one.
    void setHandler(int type, SentMessage::Shape shape, Handler handler);
    void setHandler(MESSAGE type, SentMessage::Shape shape, Handler handler)
    {
        setHandler(static_cast<int>(type), shape, std::move(handler));
    }
    void clearHandlers() { _handlers.clear(); }

    engine::Delegate<const SentMessage&> sent;
    const std::vector<SentMessage>& history() const { return _history; }
    void clearHistory() { _history.clear(); }

    // Asked before every interstitial request: true holds it back. The profile installs its rule
    // (no interstitials while the store-review prompt has not been offered yet); with none, every
    // request passes. Kept across world resets.
    static void setInterstitialHold(std::function<bool()> hold);

    // Device facts the host would answer on a phone; here the desktop's locale.
    std::string getNationalCode();
    std::string getLanguageCode();
    std::string getVersionName();
    // A new device identifier from the game's own generator.
    std::string getUUID();

    static constexpr std::size_t HISTORY_LIMIT = 256;

private:
    void dispatch(SentMessage message);
    std::map<std::pair<int, int>, Handler> _handlers;
    std::vector<SentMessage> _history;
};
