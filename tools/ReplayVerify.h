#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/net/ReplayFile.h"

// Plays a replay again headless in this process and compares what happens with what the file
// claims. It takes the process's game state: one replay per process (the command forks one per
// file), as the bot plays one level per process.
namespace ReplayVerify {

struct Outcome {
    // Why the file was not played at all (damaged, another build, a mode with no other side in the
    // file), empty when it was.
    std::string refused;
    bool otherBuild = false;
    ReplayFile file;    // as read
    ReplayFile::Claim replayed; // what playing it again gave
    bool matches = false;
    // The first difference, naming the level and the throw where the game went another way.
    std::string mismatch;
    std::string json(const std::string& path) const;
    std::string line(const std::string& path) const;
};

struct Options {
    // Play a replay of other code too: the corpus of the checks asks whether the games still
    // come out the same after a change, whatever the build's hash says.
    bool anyBuild = false;
    // Called after each frame of the replayed game (the trace of its balls).
    std::function<void()> onFrame;
};

// Reads a replay file: empty when `out` was filled, else the one-line reason.
std::string load(const std::string& path, ReplayFile& out);
// Starts the game the replay is of (the replay player must be armed with it): true when it
// began. Stage, two players and the computer; the others are not played again.
bool startGame(const ReplayFile& file);

Outcome verifyBytes(const std::vector<std::uint8_t>& bytes, const Options& options = {});
Outcome verifyFile(const std::string& path, const Options& options = {});

} // namespace ReplayVerify
