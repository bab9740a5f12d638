#pragma once
#include <ostream>
#include <string>
#include <vector>

// `lobtoss level`: the three files of a level as JSON, and a check of every level in the content.
class LevelTool {
public:
    // FILE-OR-NUMBER: a level number in the content, or the path of any of a level's three files.
    static int dump(const std::string& target, std::ostream& out, std::ostream& err);
    // Every level under `root`/Map; one line per damaged level.
    static int check(const std::string& root, std::ostream& out, std::ostream& err);
    // A player's level NAME of `dir` as one file, `out` (NAME.loblevel when empty); an unproved
    // level only with `unproved`.
    static int pack(const std::string& dir, const std::string& name, std::string out, bool unproved, std::ostream& log,
                    std::ostream& err);
    // The level of a .loblevel into `dir`; a level of that name already there only with `replace`.
    static int unpack(const std::string& file, const std::string& dir, bool replace, std::ostream& log, std::ostream& err);
    // What is wrong with one level's files; empty when nothing is.
    static std::vector<std::string> problems(const std::string& levelPath, const std::string& hardPath,
                                             const std::string& objectsPath);
};
