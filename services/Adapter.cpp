/*
 * Passes numbered messages between the game and the platform host, in both directions. The send()
 * overloads meet in dispatch(), which checks the message against its row in the request table,
 * records it, then gives it to the host or a registered handler as the row's route says. Host
 * calls arrive as text in hostCall(), are parsed into a typed event and go through deliver() to
 * the receiver registered for that type and kind. What is refused, unserved or unhandled is
 * counted by type and logged only the first time. The host, the installers and the interstitial
 * hold live outside the Adapter object.
 */
#include "services/Adapter.h"

#include <charconv>
#include <utility>

#include "engine/object/Singleton.h"
#include "engine/platform/Log.h"
#include "services/UUID.h"

namespace {

// A static inside a function is built on first use, so code that runs during static initialisation
// can already rely on it. The same goes for the two below.
std::function<bool()>& interstitialHold()
{
    static std::function<bool()> hold;
    return hold;
}

std::vector<std::function<void(Adapter&)>>& installers()
{
    static std::vector<std::function<void(Adapter&)>> list;
    return list;
}

// A plain pointer that nothing here deletes: whoever sets the host keeps it alive for as long as
// it is set.
AdapterHost*& currentHost()
{
    static AdapterHost* host = nullptr;
    return host;
}

// A whole decimal integer, nothing before or after it.
bool parseInt(std::string_view s, int& out)
{
    // The first character is read next, so an empty view has to leave here.
    if (s.empty())
        return false;
    const char* first = s.data();
    // from_chars takes a leading minus but not a plus.
    if (*first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), out);
    // "12" passes; "12x" stops before the end and fails, and a number too large for int sets an
    // error code. A failed call may still have written to out.
    return ec == std::errc() && end == s.data() + s.size();
}

// The host writes its byte arrays from a signed byte type: -128..-1 are 128..255.
bool parseByte(std::string_view s, std::uint8_t& out)
{
    int v = 0;
    // -1 and 255 both give 255; -129 and 256 fail.
    if (!parseInt(s, v) || v < -128 || v > 255)
        return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

// The parts are views into the text, which must outlive them. Empty parts are kept, so "5|" gives
// "5" and an empty one, and empty text gives one empty part: there is at least one part to index.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool parseBytes(const std::vector<std::string_view>& parts, std::size_t from, std::vector<std::uint8_t>& out)
{
    out.clear();
    // Starting past the last part gives an empty array and succeeds, but an empty part is not a
    // number and fails the whole list.
    for (std::size_t i = from; i < parts.size(); ++i) {
        std::uint8_t b = 0;
        if (!parseByte(parts[i], b))
            return false;
        out.push_back(b);
    }
    return true;
}

} // namespace

Adapter& Adapter::Instance() { return engine::singleton<Adapter>(); }

// Only stores the installer; it runs at the next awake(), in order of registration. The constant
// result lets a call initialise a static variable.
bool Adapter::addInstaller(std::function<void(Adapter&)> installer)
{
    installers().push_back(std::move(installer));
    return true;
}

void Adapter::awake()
{
    for (const auto& install : installers())
        install(*this);
}

void Adapter::setHost(AdapterHost* host) { currentHost() = host; }
AdapterHost* Adapter::host() { return currentHost(); }

std::function<bool()> Adapter::setInterstitialHold(std::function<bool()> hold)
{
    // Returns the previous hold, so a caller can put it back afterwards.
    return std::exchange(interstitialHold(), std::move(hold));
}

void Adapter::refuse(const SentMessage& m, const char* takes)
{
    if (_refused[m.type]++ > 0)
        return;
    // A number with no name is no message at all, so there is no expected shape to report.
    if (const char* name = messageName(m.type))
        engine::Log::warn("bridge: refused ", name, " sent with ", bridge::shapeName(m.shape), "; it takes ", takes,
                          "; counted from now on");
    else
        engine::Log::warn("bridge: refused ", m.type, ", which is no message; counted from now on");
}

// Every send comes here, whichever overload made it.
void Adapter::dispatch(SentMessage message)
{
    // Has to come before the cast and the table lookup, which take the number to be a request.
    if (!bridge::isRequest(message.type))
        return refuse(message, "");
    const MESSAGE code = static_cast<MESSAGE>(message.type);
    const bridge::Request& row = bridge::requestOf(code);
    if (!bridge::takes(row.args, message.shape))
        return refuse(message, bridge::argsName(row.args));
    // A held interstitial leaves before the history and the sent listeners, so it shows up in
    // neither and is not counted as unserved.
    if (code == MESSAGE::SHOW_ADMOB_INTER && interstitialHold() && interstitialHold()())
        return;
    if (_history.size() >= HISTORY_LIMIT)
        _history.erase(_history.begin());
    // Recorded and announced before routing, so listeners also see requests that are then dropped
    // or find no one to serve them.
    _history.push_back(message);
    sent.invoke(_history.back());
    const Route r = row.route;
    if (r == Route::DROPPED)
        return;
    if (r == Route::HOST) {
        // With no host set, the request is counted as unserved below; a handler registered for it
        // is not tried.
        if (AdapterHost* h = host()) {
            h->send(message);
            return;
        }
    } else if (auto it = _handlers.find(message.type); it != _handlers.end() && it->second) {
        Handler h = it->second; // the handler may replace itself
        h(message);
        return;
    }
    if (_unserved[message.type]++ == 0)
        engine::Log::warn("bridge: request ", messageName(message.type), " (", routeName(r),
                          ") has no one to serve it yet; counted from now on");
}

bool Adapter::hasHandler(MESSAGE type) const
{
    auto it = _handlers.find(static_cast<int>(type));
    // An entry holding an empty function counts as no handler, as it does in dispatch().
    return it != _handlers.end() && it->second;
}

void Adapter::setReceiver(int type, ReceivedMessage::Kind kind, Receiver receiver)
{
    // Keyed by type and kind together, so one type number can have separate receivers for an
    // integer and a string.
    _receivers[{type, static_cast<int>(kind)}] = std::move(receiver);
}

bool Adapter::hasReceiver(int type, ReceivedMessage::Kind kind) const
{
    auto it = _receivers.find({type, static_cast<int>(kind)});
    return it != _receivers.end() && it->second;
}

void Adapter::deliver(ReceivedMessage message)
{
    // Listeners hear of the event first, whether or not a receiver takes it.
    received.invoke(message);
    auto it = _receivers.find({message.type, static_cast<int>(message.kind)});
    if (it != _receivers.end() && it->second) {
        Receiver r = it->second;
        r(message);
        return;
    }
    // Counted by type alone, so kinds of the same type share one count and one log line.
    if (_unhandled[message.type]++ == 0)
        engine::Log::info("bridge: event ", message.type, " (kind ", static_cast<int>(message.kind),
                          ") has no effect here; counted from now on");
}

int Adapter::unservedCount(int type) const
{
    // Looked up with find, since a mere question must not add an entry.
    auto it = _unserved.find(type);
    return it == _unserved.end() ? 0 : it->second;
}

int Adapter::refusedCount(int type) const
{
    auto it = _refused.find(type);
    return it == _refused.end() ? 0 : it->second;
}

int Adapter::refusedTotal() const
{
    int n = 0;
    for (const auto& [type, count] : _refused)
        n += count;
    return n;
}

int Adapter::unhandledCount(int type) const
{
    auto it = _unhandled.find(type);
    return it == _unhandled.end() ? 0 : it->second;
}

int Adapter::unservedTotal() const
{
    int n = 0;
    for (const auto& [type, count] : _unserved)
        n += count;
    return n;
}

int Adapter::unhandledTotal() const
{
    int n = 0;
    for (const auto& [type, count] : _unhandled)
        n += count;
    return n;
}

void Adapter::receive(int type) { deliver({type, ReceivedMessage::PLAIN, 0, {}, {}}); }
void Adapter::receiveInt(int type, int data) { deliver({type, ReceivedMessage::INT, data, {}, {}}); }
void Adapter::receiveString(int type, const std::string& data) { deliver({type, ReceivedMessage::STRING, 0, data, {}}); }
void Adapter::receiveByteArray(int type, const std::vector<std::uint8_t>& data)
{
    deliver({type, ReceivedMessage::BYTES, 0, {}, data});
}

void Adapter::gamestart(bool isMyFirst, const std::vector<std::uint8_t>& myData, const std::vector<std::uint8_t>& enemyData)
{
    if (_gameStart) {
        // Called through a copy, so the callback may replace itself while it runs.
        GameStart g = _gameStart;
        g(isMyFirst, myData, enemyData);
        return;
    }
    // A missing match driver is counted under -1, so unhandledCount(-1) reports it and
    // unhandledTotal() includes it.
    if (_unhandled[-1]++ == 0)
        engine::Log::warn("bridge: gamestart has no match driver to set the match up; counted from now on");
}

// The result says whether the text was understood, not whether anything acted on it: a well-formed
// event with no receiver still returns true.
bool Adapter::hostCall(std::string_view method, std::string_view text)
{
    const auto bad = [&] {
        // Logs the length of the payload, not its content.
        engine::Log::warn("bridge: ", method, " ignored a malformed payload (", text.size(), " characters)");
        return false;
    };
    int type = 0;
    if (method == "receive") {
        if (!parseInt(text, type))
            return bad();
        receive(type);
        return true;
    }
    // Accepted with any text and without effect, so it is not reported as unknown.
    if (method == "callbackAchievement")
        return true;
    const auto parts = split(text, '|');
    if (method == "receiveInt") {
        int value = 0;
        if (parts.size() != 2 || !parseInt(parts[0], type) || !parseInt(parts[1], value))
            return bad();
        receiveInt(type, value);
        return true;
    }
    if (method == "receiveString") {
        // "7|a|b" gives type 7 and the string "a|b"; "7|" gives an empty string.
        const std::size_t bar = text.find('|');
        if (bar == std::string_view::npos || !parseInt(text.substr(0, bar), type))
            return bad();
        // Everything after the first bar, later bars included.
        receiveString(type, std::string(text.substr(bar + 1)));
        return true;
    }
    if (method == "receiveByteArray") {
        std::vector<std::uint8_t> bytes;
        // "12|-1|5" gives type 12 and the bytes 255 and 5; "12" alone gives an empty array, while
        // "12|" is malformed.
        if (!parseInt(parts[0], type) || !parseBytes(parts, 1, bytes))
            return bad();
        if (type == static_cast<int>(MESSAGE::DATA))
            engine::Log::info("data receive :", text);
        receiveByteArray(type, bytes);
        return true;
    }
    if (method == "gamestart") {
        int flag = 0;
        std::vector<std::uint8_t> mine, theirs;
        // "1|3,-1|7" gives flag 1, own bytes 3 and 255, and enemy byte 7. Each side needs at least
        // one byte, as an empty section fails to parse.
        if (parts.size() != 3 || !parseInt(parts[0], flag) || !parseBytes(split(parts[1], ','), 0, mine) ||
            !parseBytes(split(parts[2], ','), 0, theirs))
            return bad();
        // Integers other than 1 mean the player is not first.
        gamestart(flag == 1, mine, theirs);
        return true;
    }
    engine::Log::warn("bridge: the host called an unknown entry point");
    return false;
}

// Each overload names the shape it was called with and leaves unused fields zero or empty;
// dispatch() compares that shape with what the request takes.
void Adapter::send(MESSAGE type) { dispatch({static_cast<int>(type), SentMessage::PLAIN, 0, {}, {}}); }
void Adapter::send(MESSAGE type, int data) { dispatch({static_cast<int>(type), SentMessage::INT, data, {}, {}}); }
void Adapter::send(MESSAGE type, const std::string& data)
{
    dispatch({static_cast<int>(type), SentMessage::STRING, 0, data, {}});
}
void Adapter::send(MESSAGE type, const std::string& s, int i)
{
    // The integer comes before the string in the message, the reverse of the parameters.
    dispatch({static_cast<int>(type), SentMessage::STRING_INT, i, s, {}});
}
void Adapter::send(MESSAGE type, const std::vector<std::uint8_t>& data)
{
    dispatch({static_cast<int>(type), SentMessage::BYTES, 0, {}, data});
}
void Adapter::send(MESSAGE type, int data, const std::vector<std::uint8_t>& bytes)
{
    dispatch({static_cast<int>(type), SentMessage::INT_BYTES, data, {}, bytes});
}

namespace {
std::string orDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }
} // namespace

// The fallback serves both when no host is set and when the host answers with an empty string.
std::string Adapter::getNationalCode() { return host() ? orDefault(host()->getNationalCode(), "none") : "none"; }
std::string Adapter::getLanguageCode() { return host() ? orDefault(host()->getLanguageCode(), "en") : "en"; }
std::string Adapter::getVersionName() { return host() ? orDefault(host()->getVersionName(), "1.0.0") : "1.0.0"; }
// No fallback here: without a host the result is empty, and callers have to allow for that.
std::string Adapter::getDeviceUuid() { return host() ? host()->getDeviceUuid() : std::string(); }
std::string Adapter::getUUID() { return UUID::M_Create_UUID(); }
