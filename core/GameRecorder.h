#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/net/ReplayFile.h"
#include "profile/GameResult.h"

// Records the game being played as a replay: where the random generator stood when it began,
// what it began on, and what the player did, on ticks of game time. The play controller, the
// level loader and the rack tell it; whoever keeps or sends replays takes the file at the end.
// While a replay is being played back it records nothing, and the game's beginning is put back
// to the replay's instead (ReplayPlayer).
class GameRecorder {
public:
    static GameRecorder& Instance();

    // Ticks of game time a second: a tick is one frame of the headless runner.
    static constexpr double TICKS_PER_SECOND = 60.0;

    // A game begins: before the first random draw of its level (stage) or its table (two-sided;
    // `board` is the match's dealt board, empty for a game on one device).
    void begin(ReplayFile::Mode mode, int level, const std::vector<std::uint8_t>& board = {});
    void throwMade(int side, int ball, int power, glm::vec2 screen);
    void itemUsed(ReplayFile::Kind kind, int side);
    // Whether a finger is on the screen, each time the game asks: kept when it changes.
    void touchSeen(bool down);
    // The game ended as `result` said (a continue may follow).
    void ended(const GameResult& result);

    // The content a game of this mode and level plays on: the level's files for a stage, and
    // the star table that grades it.
    static std::uint64_t contentHash(ReplayFile::Mode mode, int level);

    bool recording() const { return _recording; }
    // Counts the games begun in this process: the keeper tells one game kept twice from two.
    std::uint64_t gameNumber() const { return _games; }
    bool endedOnce() const { return _ended; }
    // Ticks since the game began, now.
    std::uint32_t tick() const;
    // The replay so far. Its claim is the result of the last end (scores, stars, balls as the
    // profile recorded them, and the game time it came at); a game not ended claims what stands
    // now. Empty (no events, no version) before any game.
    ReplayFile take() const;
    static ReplayFile::Claim claimOf(const GameResult& result, double seconds);

    // Called when a game of the player's begins (not a replay's): the window's ghost of a
    // level's best game starts here.
    std::function<void(ReplayFile::Mode, int level)> onBegin;
    // Called after each end with the replay as it stands (the data folder keeps it).
    std::function<void(const ReplayFile&, const GameResult&)> onEnded;

private:
    ReplayFile _file;
    GameResult _result;
    ReplayFile::Claim _claim;
    double _began = 0.0;
    bool _recording = false;
    bool _ended = false;
    bool _touchDown = false;
    std::uint64_t _games = 0;
};
