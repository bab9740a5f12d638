// A match against the computer opponent headless: how many seconds of game time a whole match of
// the bot against the computer gets through per second of wall time on one core, and what the
// computer's decision costs on its turn.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Computer.h"
#include "core/Game.h"
#include "core/MultiBoard.h"
#include "core/ReplaySystem.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "services/Def.h"
#include "tools/BotPlayer.h"

namespace {

struct Setting {
    Setting()
    {
        root = std::filesystem::temp_directory_path() / ("lobtoss-bench-" + std::to_string(::getpid()));
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setHeadless(true);
        engine::Log::setEnabled(false);
    }
    ~Setting()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

void setting()
{
    static Setting s;
}

// Argument: the computer's level.
void BM_BotAgainstComputer(benchmark::State& state)
{
    setting();
    double gameSeconds = 0.0;
    int games = 0, decided = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::get().resetWorld();
        engine::Random::setSeed(static_cast<std::uint64_t>(games));
        state.ResumeTiming();
        if (!Game::startComputerMatch(static_cast<int>(state.range(0)))) {
            state.SkipWithError("the match did not start");
            return;
        }
        BotPlayer bot;
        engine::HeadlessRunner runner;
        const BotPlayer::Result r = bot.play(runner);
        gameSeconds += r.seconds;
        decided += r.popup.empty() ? 0 : 1;
        ++games;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_game"] = gameSeconds / games;
    state.counters["ended_share"] = static_cast<double>(decided) / games;
}
BENCHMARK(BM_BotAgainstComputer)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The computer's turn once its pause is over: the choice of plate, the throw record and the
// replayed throw of its ball. Argument: its level (0 picks at random, 4 the highest plate).
void BM_ComputerDecision(benchmark::State& state)
{
    setting();
    engine::Engine::get().resetWorld();
    engine::Random::setSeed(1);
    Game* game = Game::startComputerMatch(static_cast<int>(state.range(0)));
    if (!game) {
        state.SkipWithError("the match did not start");
        return;
    }
    game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    BallManager* balls = game->ballManager();
    balls->setPlayer(1);
    engine::HeadlessRunner runner;
    runner.step(30); // the balls settle in the rack
    Computer* computer = game->computer();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& ref : balls->balls()) {
            if (Ball* b = ref.get(); b && balls->rackOf(*b) == 1 && b->isShoot())
                b->reset();
        }
        ReplaySystem::Instance().resetHitInfo();
        computer->_throwTime = 0.0f; // the pause is over
        state.ResumeTiming();
        computer->checkAI();
    }
}
BENCHMARK(BM_ComputerDecision)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// The choice alone: which plate, and where it is.
void BM_ComputerChoosesPlate(benchmark::State& state)
{
    setting();
    engine::Engine::get().resetWorld();
    engine::Random::setSeed(1);
    Game* game = Game::startComputerMatch(0);
    if (!game || !game->multiPanel()) {
        state.SkipWithError("the match did not start");
        return;
    }
    MultiBoard* board = game->multiPanel();
    const bool highest = state.range(0) != 0;
    for (auto _ : state) {
        const int index = highest ? board->getHighNumberIndex() : board->getRandomNumberIndex();
        benchmark::DoNotOptimize(board->getTargetPos(index));
    }
}
BENCHMARK(BM_ComputerChoosesPlate)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
