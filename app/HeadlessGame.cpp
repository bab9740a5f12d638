#include "app/HeadlessGame.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/LevelFile.h"
#include "core/Maptool.h"
#include "core/ObjectList.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "targets/Obstacle.h"
#include "tools/BotPlayer.h"

namespace app {
namespace {

// Three cans on a stand, six balls, a light wind.
std::string writeDemoLevel()
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("lobtoss-demo-" + std::to_string(::getpid()));
    const std::string map = (root / "Map").string();
    engine::Files::makeDirectories(map);
    LevelFile f;
    f._type = 0;
    f._limit = 6;
    f._windMin = 0.2f;
    f._windMax = 0.6f;
    engine::Files::writeAtomic(map + "/1.bytes", f.write());
    std::vector<ObjectRecord> objects;
    for (auto [type, pos] : {std::pair{Obstacle::PANEL_H, glm::vec3(0, 1.0f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(-0.65f, 1.05f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(0, 1.05f, 12)},
                             std::pair{Obstacle::CAN, glm::vec3(0.65f, 1.05f, 12)}}) {
        ObjectRecord r;
        r.type = type;
        r.position = r.extPos = pos;
        objects.push_back(r);
    }
    engine::Files::writeAtomic(map + "/1_ob.bytes", ObjectList::write(objects));
    return root.string();
}

} // namespace

int runHeadlessGame()
{
    engine::Application::setHeadless(true);
    std::string demoRoot;
    if (!engine::Resources::exists(Maptool::levelName(1))) {
        demoRoot = writeDemoLevel();
        engine::Application::setContentRoot(demoRoot);
        std::printf("Lob Toss headless: the content has no levels yet; playing a demo level of three cans.\n");
    } else {
        std::printf("Lob Toss headless: the bot plays level 1.\n");
    }
    int status = 1;
    if (BotPlayer::startLevel(1)) {
        BotPlayer bot;
        bot.onThrow = [](int n, const BotPlayer::Aim& a) {
            std::printf("  throw %d at (%.2f, %.2f, %.2f)\n", n, a.target.x, a.target.y, a.target.z);
        };
        engine::HeadlessRunner runner;
        const BotPlayer::Result r = bot.play(runner);
        std::printf("%s after %d balls, %d hits (%d perfect), %.1f s of game time\n",
                    r.cleared ? "Cleared" : "Not cleared", r.balls, r.hits, r.perfect, r.seconds);
        std::printf("%s\n", r.json().c_str());
        status = 0;
    } else {
        std::fprintf(stderr, "lobtoss: level 1 could not be started\n");
    }
    engine::Engine::get().resetWorld();
    if (!demoRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(demoRoot, ec);
    }
    return status;
}

} // namespace app
