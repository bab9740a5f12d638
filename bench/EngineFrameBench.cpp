// One engine frame with 10,000 objects whose component updates, and 1,000 routines that resume
// every frame. Reports the cost per component update and per routine resumption.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/object/Objects.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;
    void update() override { angle += Time::deltaTime(); }
};

// Its routine has no end of its own: it counts, waits for the next frame and is resumed there, so
// every frame costs one resumption per object.
class Looper : public Component {
public:
    long resumes = 0;
    void start() override { startRoutine(loop()); }
    Routine loop()
    {
        for (;;) {
            ++resumes;
            co_await nextFrame();
        }
    }
};

void build(int updaters, int routines)
{
    // Clears whatever an earlier benchmark left, so that only the objects made here are in the
    // frame.
    Engine::get().resetWorld();
    for (int i = 0; i < updaters; ++i)
        GameObject::create("Spinner")->addComponent<Spinner>();
    for (int i = 0; i < routines; ++i)
        GameObject::create("Looper")->addComponent<Looper>();
    Engine::get().frame(1.0 / 60.0); // starts run; routines reach their first wait
}

void BM_FrameComponentUpdates(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    build(n, 0);
    for (auto _ : state)
        Engine::get().frame(1.0 / 60.0);
    // The rate is updates per second, and kInvert turns it into seconds per update: 100 frames of
    // 10,000 updates in 0.02 s give 2e-8, that is 20 ns. The frame's fixed cost is spread over the
    // updates too; BM_EmptyFrame shows how large it is.
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::get().resetWorld();
}
BENCHMARK(BM_FrameComponentUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutineResumes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    build(0, n);
    for (auto _ : state)
        Engine::get().frame(1.0 / 60.0);
    // Worked out as in BM_FrameComponentUpdates, with one resumption per object and frame.
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::get().resetWorld();
}
BENCHMARK(BM_FrameRoutineResumes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The scene: both at once.
void BM_FrameMixed(benchmark::State& state)
{
    // The same object counts as the two separate benchmarks use, so the three times can be set
    // side by side.
    build(10000, 1000);
    for (auto _ : state)
        Engine::get().frame(1.0 / 60.0);
    Engine::get().resetWorld();
}
BENCHMARK(BM_FrameMixed)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state)
{
    // No build here: what remains is the cost of a frame with no objects in it.
    Engine::get().resetWorld();
    for (auto _ : state)
        Engine::get().frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
