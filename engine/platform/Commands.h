#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The subcommands of the one executable (`lobtoss level dump 12`). Each folder registers its
// own from a static initialiser, so adding one touches no shared file.
struct Command {
    std::string name;
    std::string summary; // one line for `lobtoss --help`
    std::string usage;   // printed by `lobtoss NAME --help`
    // Receives the arguments after the name; returns the exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

class Commands {
public:
    static void add(Command command);
    static const Command* find(std::string_view name);
    static std::vector<const Command*> all(); // sorted by name
};

struct CommandRegistration {
    explicit CommandRegistration(Command command) { Commands::add(std::move(command)); }
};

// True when the arguments ask for help ("--help" or "-h" anywhere).
bool wantsHelp(const std::vector<std::string>& args);

} // namespace engine
