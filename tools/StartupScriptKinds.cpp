// Script lines for the start-up: which engine scene is loaded, waiting for the next one, what the
// consent flow stored, and whether the game asked to quit.
#include <sstream>
#include <string>

#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/time/Time.h"
#include "tools/ScriptRunner.h"

namespace {

using Line = ScriptRunner::Line;

std::string scene() { return engine::SceneManager::activeSceneName(); }

std::string doExpectScene(ScriptRunner&, const Line& line)
{
    return scene() == line.args[0] ? std::string() : "the scene is " + (scene().empty() ? std::string("none") : scene());
}

std::string doUntilScene(ScriptRunner& s, const Line& line)
{
    double timeout = 30.0;
    // checkTimeout, registered with this kind, accepts only text that stod reads whole, so the
    // value is used unchecked here.
    if (line.args.size() > 1)
        timeout = std::stod(line.args[1]);
    const float began = engine::Time::unscaledTime();
    // The name alone is not enough: a pending load, even of the same scene again, keeps the wait
    // going.
    while (scene() != line.args[0] || engine::SceneManager::loadPending()) {
        // The small allowance lets a float clock that lands a hair under the limit count as having
        // reached it.
        if (engine::Time::unscaledTime() - began + 1e-4 >= timeout) {
            std::ostringstream why;
            why << "not loaded after " << timeout << " s; the scene is " << scene();
            return why.str();
        }
        s.runner().step();
    }
    // One frame more, so the new scene's views have started.
    s.runner().step();
    return {};
}

std::string doExpectQuit(ScriptRunner&, const Line& line)
{
    // Only the exact word "no" turns the check round; a bare line or another word wants a quit.
    const bool wanted = line.args.empty() || line.args[0] != "no";
    if (engine::Application::quitRequested() == wanted)
        return {};
    return wanted ? "the game did not ask to quit" : "the game asked to quit";
}

std::string doExpectStored(ScriptRunner&, const Line& line)
{
    const std::string& key = line.args[0];
    // Numbers are stored as numbers; compare their text.
    constexpr const char* NOT_TEXT = "\x01";
    std::string shown = engine::Settings::getString(key, NOT_TEXT);
    // Getting the marker back means the key gave no text. hasKey then tells a number from a
    // missing entry: a stored 3 shows as "3", a missing key as an empty string.
    if (shown == NOT_TEXT)
        shown = engine::Settings::hasKey(key) ? std::to_string(engine::Settings::getInt(key, 0)) : std::string();
    // Without VALUE the line passes when the key is missing or holds empty text.
    const std::string wanted = line.args.size() > 1 ? line.args[1] : "";
    if (shown == wanted)
        return {};
    return key + " is " + (engine::Settings::hasKey(key) ? "'" + shown + "'" : std::string("not stored"));
}

// The bot plays the level on until the game ends: "" when it cleared it.
std::string doPlay(ScriptRunner& s, const Line&)
{
    const BotPlayer::Result r = s.bot().play(s.runner());
    if (r.cleared)
        return {};
    return "the bot did not clear the level (" + (r.popup.empty() ? std::string("time ran out") : r.popup) + ")";
}

std::string checkTimeout(const Line& line)
{
    if (line.args.size() < 2)
        return {};
    try {
        std::size_t used = 0;
        const double v = std::stod(line.args[1], &used);
        // stod stops at the first character it can't use, so "5s" gives 5 with used at 1 of 2 and
        // is refused. Text with no number throws and ends at the message below.
        if (used == line.args[1].size() && v > 0.0 && v <= 36000.0)
            return {};
    } catch (...) {
    }
    return "seconds expected (up to 36000), saw '" + line.args[1] + "'";
}

// The lambda runs during static initialisation, so the kinds are registered without a call from
// elsewhere. The numbers are the argument counts of the usage text; handlers that read args[0]
// unguarded depend on a minimum of 1.
[[maybe_unused]] const bool added = [] {
    ScriptRunner::addKind({"expect scene", "expect scene NAME", 1, 1, nullptr, doExpectScene});
    ScriptRunner::addKind({"until scene", "until scene NAME [TIMEOUT]", 1, 2, checkTimeout, doUntilScene});
    ScriptRunner::addKind({"expect quit", "expect quit [no]", 0, 1, nullptr, doExpectQuit});
    ScriptRunner::addKind({"play", "play", 0, 0, nullptr, doPlay});
    ScriptRunner::addKind({"expect stored", "expect stored KEY [VALUE]", 1, 2, nullptr, doExpectStored});
    return true;
}();

} // namespace
