// The play loop headless: how many seconds of game time a bot playing a can level gets through
// per second of wall time on one core, and what one frame of the game scene costs against a
// frame of an empty world.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "tools/BotPlayer.h"
#include "tools/DemoLevel.h"

namespace {

// A content folder with level 1: three cans on a stand, six balls, some wind.
struct Content {
    Content()
    {
        root = std::filesystem::temp_directory_path() / ("lobtoss-bench-" + std::to_string(::getpid()));
        writeDemoLevel(root);
        engine::Application::setContentRoot(root.string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setHeadless(true);
        engine::Log::setEnabled(false);
    }
    ~Content()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

Content& content()
{
    static Content c;
    return c;
}

void BM_BotPlaysCanLevel(benchmark::State& state)
{
    content();
    double gameSeconds = 0.0;
    int cleared = 0, games = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::get().resetWorld();
        engine::Random::setSeed(static_cast<std::uint64_t>(games));
        state.ResumeTiming();
        if (!Game::startStage(1)) {
            state.SkipWithError("level 1 did not start");
            return;
        }
        BotPlayer bot;
        engine::HeadlessRunner runner;
        const BotPlayer::Result r = bot.play(runner);
        gameSeconds += r.seconds;
        cleared += r.cleared ? 1 : 0;
        ++games;
    }
    // Game seconds per wall second of the timed part: the speed-up over real time.
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_game"] = gameSeconds / games;
    state.counters["cleared_share"] = static_cast<double>(cleared) / games;
}
BENCHMARK(BM_BotPlaysCanLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame with the level laid out: four balls waiting, cans standing, every manager running.
void BM_PlayLoopFrame(benchmark::State& state)
{
    content();
    engine::Engine::get().resetWorld();
    if (!Game::startStage(1)) {
        state.SkipWithError("level 1 did not start");
        return;
    }
    engine::HeadlessRunner runner;
    runner.runSeconds(3.0); // balls settled, cans at rest
    for (auto _ : state)
        runner.step();
}
BENCHMARK(BM_PlayLoopFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state)
{
    engine::Engine::get().resetWorld();
    engine::HeadlessRunner runner;
    for (auto _ : state)
        runner.step();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
