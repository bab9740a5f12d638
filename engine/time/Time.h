#pragma once
#include <cstdint>

namespace engine {

// The engine's clocks. Game time is scaled by timeScale and drives fixed steps and game-time
// waits; real time is the wall clock (virtual, 1/60 s a frame, when running headless).
class Time {
public:
    static float deltaTime();          // scaled; the fixed step inside fixedUpdate
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return static_cast<float>(s().fixedDelta); }
    static void setFixedDeltaTime(float seconds) { s().fixedDelta = seconds; }
    static float timeScale() { return static_cast<float>(s().timeScale); }
    static void setTimeScale(float scale) { s().timeScale = scale < 0.0f ? 0.0f : scale; }
    // Held, game time stands still whatever scale is set (a full-screen cover over the whole
    // game); released, the set scale counts again. Screens keep setting the scale meanwhile.
    static bool held() { return s().held; }
    static void setHeld(bool held) { s().held = held; }
    static float time();               // game seconds since start; the fixed time inside fixedUpdate
    static double timeAsDouble();
    static float fixedTime() { return static_cast<float>(s().fixedTime); }
    static float unscaledTime() { return static_cast<float>(s().unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(s().realtime); }
    static double realtimeAsDouble() { return s().realtime; }
    static std::uint64_t frameCount() { return s().frameCount; }
    static bool inFixedTimeStep() { return s().inFixed; }
    // A frame never advances game time by more than this (a debugger pause must not replay minutes).
    static float maximumDeltaTime() { return static_cast<float>(s().maxDelta); }

    // Engine loop interface.
    struct State {
        double fixedDelta = 0.02;
        double timeScale = 1.0;
        double maxDelta = 1.0 / 3.0;
        double delta = 0.0;
        double unscaledDelta = 0.0;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        double realtime = 0.0;
        double accumulator = 0.0;
        std::uint64_t frameCount = 0;
        bool inFixed = false;
        bool held = false;
    };
    static State& s();
    static void reset() { s() = State{}; }
};

} // namespace engine
