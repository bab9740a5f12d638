// Script lines for the services: a request sent through the facade as a screen would send it (by
// name or code, with an optional whole number; the host's "send" line sends text), an
// engine scene loaded by name, what the advertising manager has on screen and whether the player
// is signed in to the game services.
#include <string>

#include "core/GameManager.h"
#include "engine/object/SceneManager.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "tools/ScriptRunner.h"
#include "ui/UIManager.h"

namespace {

using Line = ScriptRunner::Line;

std::string checkSend(const Line& line)
{
    const auto code = messageCode(line.args[0]);
    if (!code || !bridge::isRequest(*code))
        return "a message name or code expected, saw '" + line.args[0] + "'";
    if (line.args.size() > 1) {
        try {
            std::size_t used = 0;
            (void)std::stoi(line.args[1], &used);
            if (used == line.args[1].size())
                return {};
        } catch (...) {
        }
        return "a whole number expected, saw '" + line.args[1] + "'";
    }
    return {};
}

// A name and its code are one request: the interstitial waits for the review prompt either way.
std::string doSend(ScriptRunner& s, const Line& line)
{
    const auto code = static_cast<MESSAGE>(*messageCode(line.args[0]));
    Adapter& a = Adapter::Instance();
    if (line.args.size() > 1)
        a.send(code, std::stoi(line.args[1]));
    else
        a.send(code);
    s.runner().step(1);
    return {};
}

// The same with no hold on the interstitial, for a picture of one before any level has offered
// the review prompt; the profile's rule is back before the line ends.
std::string doSendUnheld(ScriptRunner& s, const Line& line)
{
    auto rule = Adapter::setInterstitialHold(nullptr);
    std::string out = doSend(s, line);
    Adapter::setInterstitialHold(std::move(rule));
    return out;
}

std::string doScene(ScriptRunner& s, const Line& line)
{
    if (!engine::SceneManager::hasScene(line.args[0]))
        return "no scene '" + line.args[0] + "'";
    UIManager::Instance().changeScene(line.args[0]);
    s.runner().step(2);
    return {};
}

std::string checkAd(const Line& line)
{
    static const char* const NAMES[] = {"banner", "middle", "interstitial", "rewarded"};
    bool known = false;
    for (const char* n : NAMES)
        known |= line.args[0] == n;
    if (!known)
        return "banner, middle, interstitial or rewarded expected, saw '" + line.args[0] + "'";
    if (line.args[1] != "shown" && line.args[1] != "hidden")
        return "shown or hidden expected, saw '" + line.args[1] + "'";
    return {};
}

std::string doExpectAd(ScriptRunner&, const Line& line)
{
    int p = 0;
    for (Vk::AdPlacement placement : {Vk::AdPlacement::BANNER, Vk::AdPlacement::MIDDLE,
                                      Vk::AdPlacement::INTERSTITIAL, Vk::AdPlacement::REWARDED}) {
        if (line.args[0] == Vk::placementName(placement))
            p = static_cast<int>(placement);
    }
    const auto& slot = Vk::AdvertManager::Instance().slot(static_cast<Vk::AdPlacement>(p));
    const bool shown = slot.visible && slot.creative.has_value();
    if (shown == (line.args[1] == "shown"))
        return {};
    return "the " + line.args[0] + (shown ? " is shown" : " is not shown");
}

std::string doExpectSignin(ScriptRunner&, const Line& line)
{
    const bool wanted = line.args[0] == "yes";
    if (GameManager::Instance().isSignin() == wanted)
        return {};
    return wanted ? "the player is not signed in" : "the player is signed in";
}

[[maybe_unused]] const bool added = [] {
    // Before "request", which would take "unheld" for a message.
    ScriptRunner::addKind({"request unheld", "request unheld MESSAGE [INT]", 1, 2, checkSend, doSendUnheld});
    ScriptRunner::addKind({"request", "request MESSAGE [INT]", 1, 2, checkSend, doSend});
    ScriptRunner::addKind({"scene", "scene NAME", 1, 1, nullptr, doScene});
    ScriptRunner::addKind({"expect ad", "expect ad PLACEMENT shown|hidden", 2, 2, checkAd, doExpectAd});
    ScriptRunner::addKind({"expect signin", "expect signin yes|no", 1, 1,
                           [](const Line& l) {
                               return l.args[0] == "yes" || l.args[0] == "no" ? std::string()
                                                                               : "yes or no expected, saw '" + l.args[0] + "'";
                           },
                           doExpectSignin});
    return true;
}();

} // namespace
