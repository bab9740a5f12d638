/*
 * Feeds wall time to the engine in whole frames of fixed length, so that a replay runs on the same
 * steps as its recording. open loads a file and starts it through restart; after that each window
 * frame adds its time to _owed, and as many game frames run as that debt covers. What is left over
 * waits for the next call.
 */
#include "app/ReplayWatch.h"

#include <algorithm>

#include "core/ReplayPlayer.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "tools/ReplayVerify.h"
#include "ui/screens/UIGameFlow.h"

namespace app {

std::string ReplayWatch::open(const std::string& path)
{
    if (std::string why = ReplayVerify::load(path, _file); !why.empty())
        return why;
    return restart();
}

// Pause and speed are kept across a restart; only the owed time is cleared.
std::string ReplayWatch::restart()
{
    if (!UIGameFlow::watchReplay(_file)) {
        _open = false;
        return std::string("a replay of ") + ReplayFile::modeName(_file.mode) + " " + std::to_string(_file.level) +
               " cannot be watched";
    }
    _open = true;
    _owed = 0.0;
    return {};
}

// Called after each engine frame, paused ones too, or Space could not end a pause.
void ReplayWatch::keys()
{
    using engine::Input;
    using engine::Key;
    if (Input::getKeyDown(Key::SPACE))
        _paused = !_paused;
    if (Input::getKeyDown(Key::UP))
        _speed = std::min(_speed + 1, static_cast<int>(std::size(SPEEDS)) - 1);
    if (Input::getKeyDown(Key::DOWN))
        _speed = std::max(_speed - 1, 0);
    if (Input::getKeyDown(Key::BACKSPACE)) {
        _file = ReplayPlayer::Instance().file();
        restart();
    }
}

void ReplayWatch::playFrames(double seconds)
{
    constexpr double FRAME = engine::HeadlessRunner::FRAME_SECONDS;
    // A long stall adds 0.25 s at most, which is 15 frames: 8 run in this call and 7 stay owed.
    _owed += std::min(seconds, 0.25);
    // The 1e-9 forgives rounding left by repeated subtraction, so a debt a hair under one frame
    // still runs it.
    for (int run = 0; _owed + 1e-9 >= FRAME && run < 8; ++run) {
        engine::Engine::get().frame(FRAME);
        _owed -= FRAME;
    }
}

void ReplayWatch::frames(double seconds)
{
    constexpr double FRAME = engine::HeadlessRunner::FRAME_SECONDS;
    // Paused, frames of no time keep the keys and the picture alive; nothing moves.
    if (_paused) {
        engine::Engine::get().frame(0.0);
        keys();
        return;
    }
    // A stall (a dragged window) is not made up for at once.
    _owed += std::min(seconds, 0.25) * speed();
    int run = 0;
    // At 4x a window frame of 1/60 s owes 4 game frames, so the limit of 8 leaves room to catch
    // up.
    while (_owed + 1e-9 >= FRAME && run < 8) {
        engine::Engine::get().frame(FRAME);
        _owed -= FRAME;
        ++run;
        keys();
    }
}

} // namespace app
