#pragma once
#include <ostream>
#include <string>
#include <vector>

// `lobtoss profile`: a save file decoded to JSON, and whether the game would accept it at start-up.
class ProfileTool {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int show(const std::string& path, std::ostream& out, std::ostream& err);
    static int check(const std::string& path, std::ostream& out, std::ostream& err);
};
