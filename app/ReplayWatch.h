#pragma once
#include <string>

#include "engine/net/ReplayFile.h"

namespace app {

// A replay watched in the window: it is played on frames of 1/60 s of game time, as it was
// recorded and proved, as many a window frame as its speed owes. Space pauses, Up and Down step
// the speed through 0.5x, 1x, 2x and 4x, Backspace starts it again.
class ReplayWatch {
public:
    static constexpr double SPEEDS[] = {0.5, 1.0, 2.0, 4.0};

    // Reads the file and starts its game; the reason when it cannot.
    std::string open(const std::string& path);
    bool watching() const { return _open; }
    // One window frame of `seconds` of wall time, for a replay being watched.
    void frames(double seconds);
    // The same at 1x with no keys, for a game being played and recorded: its frames are the
    // ones its replay will be proved on.
    void playFrames(double seconds);
    double speed() const { return SPEEDS[_speed]; }
    bool paused() const { return _paused; }

private:
    void keys();
    std::string restart();
    ReplayFile _file;
    bool _open = false;
    bool _paused = false;
    int _speed = 1;
    double _owed = 0.0;
};

} // namespace app
