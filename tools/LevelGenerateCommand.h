#pragma once
#include <string>
#include <vector>

// `lobtoss level generate [--out DIR] [--design FILE] [--report FILE]`: writes every level file,
// hard flag, object list and the star table the game loads into DIR (the content root by
// default), from the design tables. `--report` writes the ladder's summary tables (markdown).
struct LevelGenerateArgs {
    std::string out;    // empty: the content root
    std::string design; // empty: design/levels.json under the content root
    std::string report; // empty: no report
};
int runLevelGenerate(const LevelGenerateArgs& args);

// The bot's records live beside the design tables.
std::string botRecordsPath(const std::string& designPath);
