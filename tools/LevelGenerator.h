#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/LevelFile.h"
#include "core/ObjectList.h"
#include "tools/LevelDesign.h"

struct GeneratedLevel {
    int number = 0;
    LevelFile file;
    bool hard = false;
    std::vector<ObjectRecord> objects;
};

// What the bot achieved on a level at full power, kept with a fingerprint of the level's bytes so
// a record is only trusted for the level it was made on.
struct BotRecord {
    std::uint64_t fingerprint = 0;
    int balls = 0;
    int perfect = 0;
};
using BotRecords = std::map<int, BotRecord>;

// FNV-1a over the level file and the object list (an absent list counts as empty).
std::uint64_t levelFingerprint(const std::vector<std::uint8_t>& levelFile, const std::vector<std::uint8_t>& objectList);
std::uint64_t levelFingerprint(const GeneratedLevel& level);
// A missing file is no records; `damage` (when given) says why a file that is there was not read whole.
BotRecords loadBotRecords(const std::string& path, std::string* damage = nullptr);
bool saveBotRecords(const std::string& path, const BotRecords& records);

// Builds every level the game loads from the design tables, deterministically: the same tables
// give the same bytes, and each level draws from its own seed so one level's change leaves the
// others alone.
class LevelGenerator {
public:
    explicit LevelGenerator(LevelDesign design) : _design(std::move(design)) {}

    // GameType of STAGE level n: each kind first appears at its introduction level, then kinds
    // are drawn by weight among those already introduced.
    int kindOf(int level) const;
    GeneratedLevel stage(int level) const;
    // CHALLENGE file `index` of the design's list (always a CAN level).
    GeneratedLevel challenge(std::size_t index) const;

    std::vector<GeneratedLevel> stages() const;
    std::vector<GeneratedLevel> challenges() const;

    // One line per STAGE level: "n,three-star %,two-star %". Where the bot's record of a level
    // matches it, three stars sit one miss below what the bot reached playing at full power and
    // two stars two misses lower; otherwise three stars allow one miss of a perfect game.
    static std::string starTable(const std::vector<GeneratedLevel>& stages, const BotRecords& records = {});
    // Markdown tables of what the ladder holds, for content/README.md.
    static std::string report(const std::vector<GeneratedLevel>& stages, const std::vector<GeneratedLevel>& challenges);
    // Writes Map/<n>.bytes, Map/<n>_h.bytes (hard levels only), Map/<n>_ob.bytes and the star table Data/StarData.txt.
    static bool writeTree(const std::string& dir, const std::vector<GeneratedLevel>& levels, const std::string& stars,
                          std::string* error);

    const LevelDesign& design() const { return _design; }

private:
    GeneratedLevel build(int number, int kind, const LevelDesign::Ramp& ramp) const;
    LevelDesign _design;
};
