// Script lines for the popups that open a game: `stage N`, the first start of a level with its
// mission popup (and the lesson after it), and `challenge`, the challenge popup as the main
// menu's button opens it.
#include <string>

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "services/Def.h"
#include "tools/ScriptRunner.h"
#include "ui/screens/UIGameFlow.h"

namespace {

std::string doStage(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const int level = std::stoi(line.args[0]);
    s.newBot();
    // Coming from the main menu: the level has not shown its mission yet.
    GameManager::Instance().displayMissionInfo = 0;
    if (!UIGameFlow::openStage(level))
        return "no level " + line.args[0] + " under " + engine::Application::contentRoot();
    s.runner().step();
    return {};
}

std::string doChallenge(ScriptRunner& s, const ScriptRunner::Line&)
{
    s.newBot();
    if (!Game::Instance() && !engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return "the game scene cannot be opened";
    UIGameFlow::openChallenge();
    s.runner().step();
    return {};
}

[[maybe_unused]] const bool added = [] {
    ScriptRunner::addKind({"stage", "stage N", 1, 1,
                           [](const ScriptRunner::Line& l) {
                               const std::string& a = l.args[0];
                               const bool digits = !a.empty() && a.size() < 9 &&
                                                   a.find_first_not_of("0123456789") == std::string::npos;
                               return digits && std::stoi(a) >= 1 ? std::string()
                                                                  : "a level number from 1 expected, saw '" + a + "'";
                           },
                           doStage});
    ScriptRunner::addKind({"challenge", "challenge", 0, 0, nullptr, doChallenge});
    return true;
}();

} // namespace
