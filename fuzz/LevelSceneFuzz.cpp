// Any bytes as a level and its object list, loaded into a game scene and played for half a second
// of spawner time: a level that loads builds only what it holds and plays without undefined
// behaviour; one that does not leaves an empty board and a reason. The first byte splits the input
// between the two files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/Objects.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "targets/ObstacleManager.h"

namespace {

const std::string& mapDir()
{
    static const std::string dir = [] {
        const auto root = std::filesystem::temp_directory_path() / ("lobtoss-fuzz-" + std::to_string(::getpid()));
        engine::Files::makeDirectories((root / "Map").string());
        engine::Application::setContentRoot(root.string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Log::setEnabled(false);
        return (root / "Map").string();
    }();
    return dir;
}

// A plain write: the atomic one syncs to disk, which would be most of every run.
void put(const std::string& path, const std::uint8_t* begin, const std::uint8_t* end)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(begin), end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = mapDir();
    if (size == 0)
        return 0;
    const std::size_t split = std::min<std::size_t>(size - 1, 4u * data[0]);
    put(dir + "/1.bytes", data + 1, data + 1 + split);
    put(dir + "/1_ob.bytes", data + 1 + split, data + size);

    engine::Engine::get().resetWorld();
    GameManager::Instance().gameMode = GameManager::STAGE;
    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    engine::GameObject* root = engine::GameObject::create("Game");
    Game* game = root->addComponent<Game>();
    root->addComponent<BallManager>();
    LevelLoader* loader = root->addComponent<LevelLoader>();
    auto* manager = engine::GameObject::create("Obstacles", &root->transform())->addComponent<ObstacleManager>();
    game->obstacleManager = manager;

    loader->load(1);
    if (!loader->loadProblem().empty() && !manager->transform().children().empty())
        std::abort(); // a refused level built something
    engine::HeadlessRunner runner;
    runner.runSeconds(0.5);
    engine::Engine::get().resetWorld();
    return 0;
}
