#pragma once
struct GameResult;

namespace app {

// Keeps a window playing: when a level ends it waits a moment so the result can be seen, then
// loads the next level on a win, or the same one again otherwise; past the last level there is,
// level 1.
class LevelLoop {
public:
    static constexpr double RESULT_SECONDS = 2.0;

    // The first level the profile has not cleared, or level 1 when that one has no file.
    static int firstLevel();

    // Opens the game scene on STAGE level `level`; false when it has no file.
    bool start(int level);
    // Call between frames, where the scene may be replaced; `now` is real time in seconds.
    void poll(double now);

    int level() const { return _level; }
    // The level loaded once the wait is over; 0 while a level is being played.
    int pending() const { return _pending; }

private:
    void ended(const GameResult& result);

    int _level = 0;
    int _pending = 0;
    double _due = -1.0;
};

} // namespace app
