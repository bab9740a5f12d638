/*
 * Runs the engine loop in frames of fixed length; runUntil and runSeconds both go through step, so
 * its termination check comes before each frame.
 */
#include "engine/HeadlessRunner.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/platform/Application.h"

namespace engine {

void HeadlessRunner::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (Application::terminationRequested())
            throw Terminated{};
        Engine::get().frame(FRAME_SECONDS);
        ++_frames;
    }
}

bool HeadlessRunner::runUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        step();
        if (done())
            return true;
    }
    return false;
}

void HeadlessRunner::runSeconds(double seconds)
{
    // Rounded, not truncated, so a quotient of 29.999 for half a second still gives 30 frames.
    step(static_cast<int>(std::lround(seconds / FRAME_SECONDS)));
}

} // namespace engine
