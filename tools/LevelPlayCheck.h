#pragma once
#include <string>
#include <vector>

// `lobtoss level check --play`: plays levels headless with the bot, as many at once as there are
// cores, and reports per level whether it was cleared, the balls or seconds used and the grade
// reached. Each job is a long-lived `bot --serve` worker fed one level at a time; a worker that
// dies or hangs is replaced and only its level is lost.
struct LevelPlayResult {
    int level = 0;
    int kind = -1;
    bool ran = false;     // the bot produced a result line
    bool cleared = false;
    int balls = 0;
    int hits = 0;
    int perfect = 0;
    int score = 0;
    float seconds = 0.0f;
    int limit = 0;
    int stars = 0;        // 1..3 for a cleared STAGE level, 0 otherwise
    std::string error;
};

struct LevelPlayOptions {
    std::string contentRoot;
    std::string executable;     // the lobtoss binary; empty: this process's own
    std::vector<int> levels;
    int jobs = 0;               // 0: one per core
    std::vector<int> kinds;     // empty: every kind
    bool progress = true;       // a line on stderr as levels finish
    long long seed = -1;        // the bots' random draws (wind); -1 seeds each bot with its level number
    bool processPerLevel = false; // a fresh `bot --level N` process per level instead of the workers
    int levelSeconds = 300;     // wall seconds a level may take before its worker is killed
};

std::vector<LevelPlayResult> playLevels(const LevelPlayOptions& options);

// The data folder a worker gives the level it plays: in memory where the machine has a tmpfs, as
// nothing in it outlives the level and the profile's synced writes would otherwise reach a disk.
std::string levelScratchFolder(int workerPid, int level);

// Grade of a cleared STAGE level from the star table line of the level: perfect hits + limit -
// balls thrown against the table's three- and two-star shares of the limit.
int gradeOf(const LevelPlayResult& r, double threeShare, double twoShare);

// The highest level number the game has (the last CHALLENGE level); ranges stop there.
constexpr int HIGHEST_LEVEL = 2222;

struct LevelPlayCheckArgs {
    std::string contentRoot;    // empty: the content root
    int from = 1, to = 1000;
    bool range = false;         // --from or --to given: only that range, no CHALLENGE levels
    int jobs = 0;               // 0: one per core
    long long seed = -1;
    std::vector<std::string> kinds;
    std::string record;         // the bot records file to update; empty: none
    bool processPerLevel = false;
};

int runLevelPlayCheck(const LevelPlayCheckArgs& args);
