#pragma once
#include <ostream>
#include <string>
#include <vector>

// `lobtoss profile`: a save file decoded to JSON, and whether the game would accept it at start-up.
class ProfileTool {
public:
    // The profile as the game loads it, or with `raw` the stored text as it stands.
    static int show(const std::string& path, std::ostream& out, std::ostream& err, bool raw = false);
    static int check(const std::string& path, std::ostream& out, std::ostream& err);
};
