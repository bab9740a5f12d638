// The stage ladder scrolled from level 1 to its last level at a steady fling's speed: the UI cost
// of every frame (the frame's updates with the list and its rows, plus the layout and draw-list
// build of the canvas, with every label a recycled row shows reshaped) and the number of live UI
// objects, for ladders of 100, 1000 and 10,000 levels. The longest ladder goes ten times as fast
// (two rows a frame), so every case takes about the same number of frames. No rendering: that is
// the renderer's figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "core/UIScreens.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UI.h"
#include "profile/PlayerInfo.h"
#include "ui/kit/ScrollController.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/UIManager.h"
#include "ui/screens/UIStageSelect.h"

using namespace engine;

namespace {

// Units a frame: a quick fling, some 2,400 units (eleven rows) a second.
constexpr float STEP = 40.0f;

// This thread's CPU time: apart from the wall clock, it leaves out the time the machine gave to
// other programs, so a busy machine's preemptions are told from the frame's own work.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int liveUiObjects()
{
    int n = 0;
    for (const auto& o : World::get().objects())
        n += o->getComponent<RectTransform>() && !o->isDestroyPending() ? 1 : 0;
    return n;
}

void BM_ScrollLadderToTheTop(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    const std::string data = (std::filesystem::temp_directory_path() / ("lobtoss-ladder-bench-" + std::to_string(::getpid()))).string();
    Application::setPersistentDataPath(data);
    Application::setHeadless(true);
    Log::setEnabled(false);
    Screen::setSize(1080, 1920);
    double meanMs = 0, p99Ms = 0, maxMs = 0, maxCpuMs = 0;
    int frames = 0, objectsBefore = 0, objectsMost = 0, over4 = 0, over1 = 0;
    for (auto _ : state) {
        Engine::get().resetWorld();
        PlayerInfo::Instance().setAttendanceDay(Clock::localDay());
        if (!UIGameFlow::openMain()) {
            state.SkipWithError("no game scene");
            return;
        }
        UIManager::Instance().showScreen(UIScreens::SCREEN_STAGE_SELECT);
        HeadlessRunner runner;
        runner.step(2);
        auto* view = dynamic_cast<UIStageSelect*>(UIManager::Instance().topScreen());
        ScrollController* ladder = view ? view->ladder() : nullptr;
        if (!ladder) {
            state.SkipWithError("no ladder");
            return;
        }
        ladder->setScroll(levels);
        RecyclingList* list = ladder->list();
        UIDrawList draw;
        Canvas::buildAll(draw);
        objectsBefore = objectsMost = liveUiObjects();
        std::vector<double> ms;
        maxCpuMs = 0;
        const auto frame = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadCpuMs();
            Engine::get().frame(1.0 / 60.0);
            Canvas::buildAll(draw);
            benchmark::DoNotOptimize(draw.commands.data());
            maxCpuMs = std::max(maxCpuMs, threadCpuMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        };
        const float step = levels >= 10000 ? STEP * 10.0f : STEP;
        while (list->position() < list->endPosition()) {
            list->setPosition(list->position() + step);
            frame();
            objectsMost = std::max(objectsMost, liveUiObjects());
        }
        frames = static_cast<int>(ms.size());
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        meanMs = sum / std::max<std::size_t>(1, ms.size());
        p99Ms = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
        maxMs = sorted.empty() ? 0 : sorted.back();
        over4 = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 4.0; }));
        over1 = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 1.0; }));
    }
    state.counters["frames"] = frames;
    state.counters["mean_ms"] = meanMs;
    state.counters["p99_ms"] = p99Ms;
    state.counters["max_ms"] = maxMs;
    state.counters["max_cpu_ms"] = maxCpuMs;
    state.counters["over_1ms"] = over1;
    state.counters["over_4ms"] = over4;
    state.counters["ui_objects"] = objectsBefore;
    state.counters["ui_objects_most"] = objectsMost;
    Engine::get().resetWorld();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_ScrollLadderToTheTop)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
