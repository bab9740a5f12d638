// The in-game HUD's UI cost per frame: the panel's refresh (counters rewritten on change) plus
// the layout and draw-list build of the whole canvas, with every counter changing every frame
// (text reshaped each time: the worst case). No rendering: that is the renderer's figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/UI.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/screens/UIIngame.h"
#include "ui/UIManager.h"
#include "ui/screens/UIMode.h"

using namespace engine;

namespace {

// A timed STAGE level (targets and clock shown) or the two-player board (both scores, gauges).
struct Hud {
    Game* game = nullptr;
    UIIngame* ingame = nullptr;
    UIMode* panel = nullptr;

    Hud(int level, GameManager::GameMode mode)
    {
        Engine::get().resetWorld();
        Application::setHeadless(true);
        Log::setEnabled(false);
        Screen::setSize(1080, 1920);
        if (!UIGameFlow::openStage(level))
            return;
        game = Game::Instance();
        if (mode != GameManager::STAGE) {
            GameManager::Instance().gameMode = mode;
            UIManager::Instance().switchScreen("IngameScene");
        }
        HeadlessRunner().step(2);
        ingame = static_cast<UIIngame*>(UIManager::Instance().topScreen());
        for (UIMode* p : {ingame->_stageUI.get(), ingame->_challengeUI.get(), ingame->_twoplayerUI.get(), ingame->_multi.get()})
            if (p && p->gameObject().activeInHierarchy())
                panel = p;
    }
    ~Hud() { Engine::get().resetWorld(); }
};

void run(benchmark::State& state, int level, GameManager::GameMode mode)
{
    Hud hud(level, mode);
    if (!hud.game || !hud.panel) {
        state.SkipWithError("no HUD (is the content built?)");
        return;
    }
    UIDrawList list;
    int frame = 0;
    const auto shaped = TextShaper::shapeCount();
    for (auto _ : state) {
        ++frame;
        // Targets left, whole seconds and hundredths all differ from the last frame's.
        hud.game->session().setScores(frame % std::max(2, hud.game->missionValue()), hud.game->session().enemyScore());
        hud.game->session().setScores(hud.game->session().score(), (frame * 7) % 1000);
        hud.game->setPlayTime(std::fmod(static_cast<float>(frame) * 1.37f, static_cast<float>(std::max(2, hud.game->limit()))));
        hud.ingame->update();
        hud.panel->update();
        Canvas::buildAll(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["quads"] = static_cast<double>(list.commands.size());
    state.counters["shapes/frame"] =
        static_cast<double>(TextShaper::shapeCount() - shaped) / static_cast<double>(state.iterations());
}

// Level 36: the first timed level of the ladder (rotating targets, 40 s).
void BM_HudFrame_StageTimed(benchmark::State& state) { run(state, 36, GameManager::STAGE); }
BENCHMARK(BM_HudFrame_StageTimed)->Unit(benchmark::kMicrosecond);

void BM_HudFrame_TwoPlayer(benchmark::State& state) { run(state, 1, GameManager::TWO_PLAYER); }
BENCHMARK(BM_HudFrame_TwoPlayer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
