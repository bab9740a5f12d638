// Loading a level with 60 placed objects (parse + create) and saving the profile (with fsync), each
// beside the raw file I/O of the same bytes. Commands and figures: bench/README.md.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "core/LevelLoader.h"
#include "engine/Engine.h"
#include "engine/object/Objects.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "targets/ObstacleManager.h"

namespace {

// Times two game operations, a level load and a profile save, and pairs each with a benchmark that
// only moves files through engine::Files. The level benchmarks build a LevelSetup, which writes a
// synthetic level to disk and assembles the game objects that load it. The profile pair meets
// through player.dat in the shared data folder: registration order runs the save first, so the raw
// benchmark can pick up its bytes. World, paths and logging are process-wide, so each benchmark
// sets what it relies on.
constexpr int LEVEL = 321;

// A folder on the build's own disk: fsync on a memory file system would measure nothing.
std::string benchFolder()
{
    const auto dir = std::filesystem::current_path() / "bench-data";
    engine::Files::makeDirectories(dir.string());
    return dir.string();
}

// The world owns the loader, so the pointer is good only until the reset in the destructor.
struct LevelSetup {
    LevelLoader* loader = nullptr;
    std::string map;

    LevelSetup()
    {
        engine::Log::setEnabled(false);
        // Objects left by an earlier benchmark go first, so they cannot add to this one's timings.
        engine::Engine::get().resetWorld();
        const std::string root = benchFolder() + "/content";
        map = root + "/Map";
        engine::Files::makeDirectories(map);
        engine::Application::setContentRoot(root);
        engine::Application::setPersistentDataPath(benchFolder() + "/data");

        LevelFile f;
        f._type = GameManager::CAN;
        f._limit = 12;
        engine::Files::writeAtomic(map + "/" + std::to_string(LEVEL) + ".bytes", f.write());
        std::vector<ObjectRecord> records;
        const ObstacleType kinds[] = {Obstacle::CAN, Obstacle::CAN_WOOD, Obstacle::CAN_IRON, Obstacle::PANEL3, Obstacle::PILLAR, Obstacle::FRUITS_NORMAL};
        for (int i = 0; i < 60; ++i) {
            ObjectRecord r;
            // Six kinds over 60 records give ten of each.
            r.type = kinds[i % 6];
            // Ten columns by six rows: record 37 is in column 7, row 3, so x = 7 * 0.4 - 2 = 0.8
            // and y = 3 * 0.5 = 1.5.
            r.position = {static_cast<float>(i % 10) * 0.4f - 2.0f, static_cast<float>(i / 10) * 0.5f, 14.0f};
            r.rotation = {0.0f, static_cast<float>(i) * 6.0f, 0.0f};
            r.extPos = r.position + glm::vec3(1.0f, 0.0f, 0.0f);
            records.push_back(r);
        }
        engine::Files::writeAtomic(map + "/" + std::to_string(LEVEL) + "_ob.bytes", ObjectList::write(records));

        engine::GameObject* root2 = engine::GameObject::create("Game");
        Game* game = root2->addComponent<Game>();
        root2->addComponent<BallManager>();
        loader = root2->addComponent<LevelLoader>();
        game->obstacleManager = engine::GameObject::create("Obstacles", &root2->transform())->addComponent<ObstacleManager>();
    }
    ~LevelSetup() { engine::Engine::get().resetWorld(); }
};

void BM_LevelLoad60Objects(benchmark::State& state)
{
    LevelSetup setup;
    for (auto _ : state) {
        // From the second iteration on, the timed call also clears the level loaded before it.
        setup.loader->load(LEVEL);
        state.PauseTiming();
        engine::Engine::get().frame(1.0 / 60.0); // the cleared level goes at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad60Objects)->Unit(benchmark::kMicrosecond);

void BM_LevelReadRaw(benchmark::State& state)
{
    LevelSetup setup;
    const std::string base = setup.map + "/" + std::to_string(LEVEL);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Files::read(base + ".bytes"));
        // LevelSetup writes no such file, so in a fresh folder this read finds nothing.
        benchmark::DoNotOptimize(engine::Files::read(base + "_h.bytes"));
        benchmark::DoNotOptimize(engine::Files::read(base + "_ob.bytes"));
    }
}
BENCHMARK(BM_LevelReadRaw)->Unit(benchmark::kMicrosecond);

void BM_ProfileSave(benchmark::State& state)
{
    engine::Log::setEnabled(false);
    engine::Engine::get().resetWorld();
    engine::Application::setPersistentDataPath(benchFolder() + "/data");
    PlayerInfo& player = PlayerInfo::Instance();
    for (int i = 1; i <= 1000; ++i)
        player.setClearGrade(i, 3); // a finished ladder: the longest grade list
    int gold = 0;
    // The counter makes every value differ from the last, so each iteration is a real change.
    for (auto _ : state)
        player.setGold(++gold); // one change, one save
    engine::Engine::get().resetWorld();
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

void BM_ProfileBytesRaw(benchmark::State& state)
{
    engine::Application::setPersistentDataPath(benchFolder() + "/data");
    const std::string path = benchFolder() + "/data/player.dat";
    // Without a saved profile, 9000 filler bytes stand in for the write case.
    const auto bytes = engine::Files::read(path).value_or(engine::Bytes(9000, 'x'));
    const bool write = state.range(0) == 1;
    for (auto _ : state) {
        // The write goes to raw.dat, which leaves player.dat as the save benchmark left it.
        if (write)
            benchmark::DoNotOptimize(engine::Files::writeAtomic(benchFolder() + "/data/raw.dat", bytes));
        else
            benchmark::DoNotOptimize(engine::Files::read(path));
    }
    state.SetLabel(write ? "atomic write with fsync" : "read");
}
BENCHMARK(BM_ProfileBytesRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
