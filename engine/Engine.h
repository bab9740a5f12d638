#pragma once
#include "engine/object/Delegate.h"

namespace engine {

// The frame loop shared by the windowed game and the headless runner. One frame:
//   main-thread queue -> input (sources feed engine::Input; scripted input plays one queued frame)
//   -> starts -> fixed steps (each: fixedUpdate, physics step with its
//   callbacks) -> update -> routines (next frame, game time, real time, conditions) -> lateUpdate
//   -> end-of-frame routines -> destroys -> pending scene load -> audio voices -> render
// Fixed steps are paced by scaled time, at most MAX_FIXED_STEPS a frame; owed time beyond that is
// dropped, from the game clock too, rather than replayed.
class Engine {
public:
    static constexpr int MAX_FIXED_STEPS = 8;

    static Engine& get();

    // Advances by `realSeconds` of wall time (1/60 headless).
    void frame(double realSeconds);

    // Hooks filled by the modules that need them.
    Delegate<>& onInput() { return _input; }
    Delegate<float>& onPhysicsStep() { return _physics; }
    Delegate<>& onRender() { return _render; }

    // Destroys every object, stops every routine and resets the clocks; tests call it between cases.
    void resetWorld();

private:
    Engine() = default;
    Delegate<> _input;
    Delegate<float> _physics;
    Delegate<> _render;
};

} // namespace engine
