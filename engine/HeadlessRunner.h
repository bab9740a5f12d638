#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Drives the frame loop on virtual time: each frame is 1/60 s of wall time, run as fast as the
// CPU allows. Tests, bots and the headless demo step it.
class HeadlessRunner {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    // Thrown by step(), between frames, once the system asked the game to end
    // (`Application::endOnTermination`): however long the caller meant to run, it runs no more.
    struct Terminated {};

    void step(int frames = 1);
    // Steps until `done` holds (checked after each frame) or maxFrames pass; true when it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    // Steps for `seconds` of wall time.
    void runSeconds(double seconds);
    std::uint64_t framesRun() const { return _frames; }

private:
    std::uint64_t _frames = 0;
};

} // namespace engine
