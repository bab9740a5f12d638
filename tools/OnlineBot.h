#pragma once
#include <string>

#include "tools/BotPlayer.h"

// A MULTI match played the way a player plays one: the stake picker's button, the match popup
// until play starts, then the bot throws on this side's turns while the opponent's throws arrive
// through the relay. Frames follow the wall clock (times `speed`), since the other side is a
// separate process on its own clock.
namespace OnlineBot {

struct Options {
    std::string relay;   // name server "host:port"; empty for the configured or in-process one
    int tier = 0;        // stake tier, 0..4
    double speed = 1.0;  // game seconds per wall second
    double linger = 4.0; // seconds the link stays up after the end, so the last throw arrives
    bool quiet = false;
};

struct Outcome {
    bool started = false;  // play began
    bool computer = false; // the computer played the other side by the end
    std::string error;     // why the match did not start
    BotPlayer::Result result;
};

Outcome play(const Options& options);

} // namespace OnlineBot
