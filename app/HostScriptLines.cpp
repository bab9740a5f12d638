// Script lines for the bridge and the desktop host: what the host says, what the game sends, how
// the test store answers, what the profile file holds and which page would have opened.
#include <charconv>

#include <nlohmann/json.hpp>

#include "app/DesktopBrowser.h"
#include "app/SandboxStore.h"
#include "engine/platform/Files.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "tools/ScriptRunner.h"

namespace {

using L = ScriptRunner::Line;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Skips the first word and the spaces after it but keeps later spaces: "receive  a b" gives "a b".
// A single word gives an empty string.
std::string afterFirstWord(const std::string& rest)
{
    const std::size_t space = rest.find(' ');
    return space == std::string::npos ? std::string() : rest.substr(rest.find_first_not_of(' ', space));
}

// An empty return means the line passed and any other text is the reason it failed; the handlers
// below keep to the same rule.
std::string doHost(ScriptRunner& s, const L& line)
{
    if (!Adapter::Instance().hostCall(line.args[0], afterFirstWord(line.rest)))
        return "the facade refused " + quoted(line.rest);
    // Steps the runner so the game can react before the next script line looks at the result.
    s.runner().step(2);
    return {};
}

std::string doSend(ScriptRunner& s, const L& line)
{
    // The name must give a code and the code must be a request, because below it is cast to
    // MESSAGE without another check.
    const auto code = messageCode(line.args[0]);
    if (!code || !bridge::isRequest(*code))
        return "no message named " + quoted(line.args[0]);
    if (line.args.size() == 1)
        Adapter::Instance().send(static_cast<MESSAGE>(*code));
    else
        Adapter::Instance().send(static_cast<MESSAGE>(*code), afterFirstWord(line.rest));
    s.runner().step(2);
    return {};
}

// Each repeat is a store answer the game acts on: a count past this is no test of anything.
constexpr int MAX_REPEAT = 1000;

std::string doRepeat(ScriptRunner&, const L& line)
{
    int n = 0;
    // The outcome of from_chars is not looked at: this relies on the check registered with the
    // line, which accepts only whole numbers from 0 to MAX_REPEAT.
    std::from_chars(line.args[0].data(), line.args[0].data() + line.args[0].size(), n);
    SandboxStore::instance().repeat = n;
    return {};
}

// Checks what is on disk, not the profile in memory: the file is read, decoded, parsed and one
// top-level key is compared as text. Each stage that fails returns its own reason.
std::string doExpectProfile(ScriptRunner&, const L& line)
{
    const std::string path = PlayerInfo::Instance().savePath();
    std::string why;
    auto bytes = engine::Files::read(path, engine::ReadLimit::PROFILE, &why);
    if (!bytes)
        return "no profile file at " + path + " (" + why + ")";
    auto text = PlayerInfo::decodeSaveFile(*bytes, &why);
    if (!text)
        return "the profile file is refused: " + why;
    // With exceptions off, broken JSON gives a discarded value that is not an object, so it ends
    // in the message about the missing key.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    const std::string& key = line.args[0];
    if (!j.is_object() || !j.contains(key))
        return "the profile file has no " + quoted(key);
    // Strings are compared without their JSON quotes and other values as dumped, so a number 5
    // matches the word 5 and a flag matches true.
    const std::string seen = j[key].is_string() ? j[key].get<std::string>() : j[key].dump();
    const std::string wanted = afterFirstWord(line.rest);
    return seen == wanted ? std::string() : quoted(key) + " is " + quoted(seen) + " in the file";
}

// Only the latest request counts; the word none matches when no page has been asked for.
std::string doExpectBrowser(ScriptRunner&, const L& line)
{
    const auto& asked = DesktopBrowser::requests();
    const std::string seen = asked.empty() ? "none" : asked.back();
    return seen == line.args[0] ? std::string() : "the last page asked for is " + quoted(seen);
}

// Registration runs during static initialisation, as the initialiser of this constant. The two
// numbers are the fewest and most words after the line's name, with -1 for no upper limit.
[[maybe_unused]] const bool added = [] {
    ScriptRunner::addKind({"host", "host receive|receiveInt|receiveString|receiveByteArray|gamestart TEXT", 1, -1,
                           nullptr, doHost});
    ScriptRunner::addKind({"send", "send MESSAGE [TEXT]", 1, -1, nullptr, doSend});
    ScriptRunner::addKind({"store repeat", "store repeat N", 1, 1,
                           [](const L& l) {
                               int n = -1;
                               const std::string& a = l.args[0];
                               auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
                               // The end test refuses trailing characters: "12x" parses as 12 but
                               // stops at the x. A number too large for int is caught by the error
                               // code.
                               return ec == std::errc() && end == a.data() + a.size() && n >= 0 && n <= MAX_REPEAT
                                          ? std::string()
                                          : "a count from 0 to " + std::to_string(MAX_REPEAT) + " expected, saw " + quoted(a);
                           },
                           doRepeat});
    ScriptRunner::addKind({"expect profile", "expect profile KEY VALUE", 2, -1, nullptr, doExpectProfile});
    ScriptRunner::addKind({"expect browser", "expect browser URL|none", 1, 1, nullptr, doExpectBrowser});
    return true;
}();

} // namespace
