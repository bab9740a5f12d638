#include "services/Adapter.h"

#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "services/DeviceLocale.h"
#include "services/UUID.h"


Adapter& Adapter::Instance() { return engine::singleton<Adapter>(); }

namespace {
std::function<bool()>& interstitialHold()
{
    static std::function<bool()> hold;
    return hold;
}
} // namespace

void Adapter::setInterstitialHold(std::function<bool()> hold) { interstitialHold() = std::move(hold); }

void Adapter::dispatch(SentMessage message)
{
    if (_history.size() >= HISTORY_LIMIT)
        _history.erase(_history.begin());
    _history.push_back(message);
    sent.invoke(_history.back());
    auto it = _handlers.find({message.type, static_cast<int>(message.shape)});
    if (it != _handlers.end() && it->second) {
        Handler h = it->second; // the handler may replace itself
        h(message);
    }
}

void Adapter::setHandler(int type, SentMessage::Shape shape, Handler handler)
{
    _handlers[{type, static_cast<int>(shape)}] = std::move(handler);
}

void Adapter::send(MESSAGE type)
{
    if (type == MESSAGE::SHOW_ADMOB_INTER && interstitialHold() && interstitialHold()())
        return;
    send(static_cast<int>(type));
}
void Adapter::send(MESSAGE type, int data) { send(static_cast<int>(type), data); }
void Adapter::send(MESSAGE type, const std::string& data) { send(static_cast<int>(type), data); }
void Adapter::send(MESSAGE type, const std::string& s, int i) { send(static_cast<int>(type), s, i); }
void Adapter::send(MESSAGE type, const std::vector<std::uint8_t>& data) { send(static_cast<int>(type), data); }
void Adapter::send(MESSAGE type, int data, const std::vector<std::uint8_t>& bytes)
{
    send(static_cast<int>(type), data, bytes);
}

void Adapter::send(int type) { dispatch({type, SentMessage::PLAIN, 0, {}, {}}); }
void Adapter::send(int type, int data) { dispatch({type, SentMessage::INT, data, {}, {}}); }
void Adapter::send(int type, const std::string& data) { dispatch({type, SentMessage::STRING, 0, data, {}}); }
void Adapter::send(int type, const std::string& s, int i) { dispatch({type, SentMessage::STRING_INT, i, s, {}}); }
void Adapter::send(int type, const std::vector<std::uint8_t>& data)
{
    dispatch({type, SentMessage::BYTES, 0, {}, data});
}
void Adapter::send(int type, int data, const std::vector<std::uint8_t>& bytes)
{
    dispatch({type, SentMessage::INT_BYTES, data, {}, bytes});
}

std::string Adapter::getNationalCode()
{
    auto country = DeviceLocale::current().country;
    return country.empty() ? "none" : country;
}

std::string Adapter::getLanguageCode()
{
    auto lang = DeviceLocale::current().language;
    return lang.empty() ? "en" : lang;
}

std::string Adapter::getVersionName()
{
    auto v = engine::Application::version();
    return v.empty() ? "1.0.0" : v;
}

std::string Adapter::getUUID() { return UUID::M_Create_UUID(); }
