#include "engine/Engine.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Engine& Engine::get()
{
    static Engine* e = new Engine();
    return *e;
}

void Engine::frame(double realSeconds)
{
    Time::State& t = Time::s();
    World& world = World::get();
    RoutineScheduler& routines = RoutineScheduler::get();

    ++t.frameCount;
    t.unscaledDelta = std::max(0.0, realSeconds);
    t.realtime += t.unscaledDelta;
    t.unscaledTime += t.unscaledDelta;
    t.delta = t.held ? 0.0 : std::min(t.unscaledDelta, t.maxDelta) * t.timeScale;
    // Game time the fixed steps cannot cover (MAX_FIXED_STEPS, plus the one carried to the next
    // frame) is dropped from the game clock as well, so fixed time never falls behind it for good.
    if (t.fixedDelta > 0.0)
        t.delta = std::min(t.delta, std::max(0.0, (MAX_FIXED_STEPS + 1) * t.fixedDelta - t.accumulator));
    t.time += t.delta;

    MainThreadQueue::drain();
    Input::beginFrame();
    _input.invoke();
    ScriptedInput::get().pump();
    EventSystem::current().pumpInput();
    world.runStarts();

    // A small epsilon keeps 0.02 s steps from slipping a frame through rounding of 1/60 sums.
    t.accumulator += t.delta;
    int steps = 0;
    while (t.accumulator + 1e-9 >= t.fixedDelta && steps < MAX_FIXED_STEPS) {
        t.accumulator -= t.fixedDelta;
        t.fixedTime += t.fixedDelta;
        t.inFixed = true;
        world.fixedUpdate();
        _physics.invoke(static_cast<float>(t.fixedDelta));
        t.inFixed = false;
        world.runStarts();
        ++steps;
    }
    if (steps == MAX_FIXED_STEPS)
        t.accumulator = std::min(t.accumulator, t.fixedDelta);

    world.update();
    routines.afterUpdate();
    world.lateUpdate();
    routines.endOfFrame();
    world.flushDestroyed();
    SceneManager::applyPending();
    Audio::device().update(t.unscaledDelta);
    _render.invoke();
}

void Engine::resetWorld()
{
    World::get().reset();
    Physics::reset();
    RoutineScheduler::get().reset();
    SceneManager::reset();
    Time::reset();
    Input::reset();
    Audio::setDevice(nullptr);
    ScriptedInput::get().clear();
    Application::clearQuit();
    EventSystem::current().reset();
}

} // namespace engine
