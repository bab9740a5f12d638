/*
 * Plays level 1 with the bot and no window, printing each throw and the outcome. The level comes
 * from the content or, failing that, from a demo folder written for this run. The content root has
 * to be settled before the start-up services and the level that read from it, and the folder is
 * deleted only after the world is reset.
 */
#include "app/HeadlessGame.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Game.h"
#include "core/LevelLoader.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"
#include "tools/BotPlayer.h"
#include "ui/startup/IntroSequence.h"
#include "ui/screens/UIGameFlow.h"
#include "tools/DemoLevel.h"

namespace app {

int runHeadlessGame()
{
    // Comes first so that code asking isHeadless(), such as the local relay's starter, already
    // sees a headless run.
    engine::Application::setHeadless(true);
    std::string demoRoot;
    if (!engine::Resources::exists(LevelLoader::levelName(1))) {
        // The process id keeps two runs at once from sharing a folder that the first to finish
        // would delete.
        demoRoot = (std::filesystem::temp_directory_path() / ("lobtoss-demo-" + std::to_string(::getpid()))).string();
        writeDemoLevel(demoRoot);
        engine::Application::setContentRoot(demoRoot);
        std::printf("Lob Toss headless: the content has no levels yet; playing a demo level of three cans.\n");
    } else {
        std::printf("Lob Toss headless: the bot plays level 1.\n");
    }
    int status = 1;
    // No intro to watch: the start-up's services and profile, then straight to the level.
    IntroSequence::bootServices();
    if (UIGameFlow::openStage(1)) {
        BotPlayer bot;
        bot.onThrow = [](int n, const BotPlayer::Aim& a) {
            std::printf("  throw %d at (%.2f, %.2f, %.2f)\n", n, a.target.x, a.target.y, a.target.z);
        };
        engine::HeadlessRunner runner;
        const BotPlayer::Result r = bot.play(runner);
        std::printf("%s after %d balls, %d hits (%d perfect), %.1f s of game time\n",
                    r.cleared ? "Cleared" : "Not cleared", r.balls, r.hits, r.perfect, r.seconds);
        std::printf("%s\n", r.json().c_str());
        // Playing the level through counts as success even if the bot did not clear it; 1 means
        // only that the level could not be opened.
        status = 0;
    } else {
        std::fprintf(stderr, "lobtoss: level 1 could not be started\n");
    }
    engine::Engine::get().resetWorld();
    if (!demoRoot.empty()) {
        // With an error code remove_all reports a failed delete instead of throwing, so leftovers
        // do not change the exit status.
        std::error_code ec;
        std::filesystem::remove_all(demoRoot, ec);
    }
    return status;
}

} // namespace app
