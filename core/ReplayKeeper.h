#pragma once
#include <string>
#include <vector>

#include "engine/net/ReplayFile.h"

// The replays the game keeps in the data folder's `replays/`: the best game of each stage level
// (`best/level-N.lobreplay`) and the last games played (`recent/`, RECENT of them, the newest of
// each mode never dropped). Each file is written whole or not at all, as the profile is.
class ReplayKeeper {
public:
    static constexpr std::size_t RECENT = 20;

    static std::string folder();
    static std::string bestPath(int level);
    // `a` is a better game of one level than `b`: cleared, then more stars, a higher score, fewer
    // balls, less time.
    static bool better(const ReplayFile::Claim& a, const ReplayFile::Claim& b);
    // Keeps game number `game` (GameRecorder::gameNumber) as it stands: a game kept again (it
    // ended, was continued and ended again) replaces its own recent file.
    static void keep(const ReplayFile& file, std::uint64_t game);
    // The recent games, newest first.
    static std::vector<std::string> recent();
    // The kept best game of `level`, if there is a readable one.
    static bool best(int level, ReplayFile& out);
    // A copy for the player to share, in `replays/` under a name of its own; its path, or empty.
    static std::string share(const ReplayFile& file);

    // The game keeps each game that ends from now on (the window does; the bot and the checks do
    // not).
    static void install();
};
