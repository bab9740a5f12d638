#pragma once
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.h"

namespace CLI {
class App;
}

namespace engine {

// What a command does once its arguments parsed; returns the exit status.
using CommandAction = std::function<int()>;

// The subcommands of the one executable (`lobtoss level dump 12`). Each folder registers its
// own from a static initialiser, so adding one touches no shared file. Every command line goes
// through one parser (CLI11): a command declares its options on the parser it is given, so a
// value that is not a number, a missing value or a word left over fails the same way everywhere.
struct Command {
    std::string name;
    std::string summary; // one line for `lobtoss --help`
    // Declares the command's options and positionals on `parser` and returns the action that
    // reads them; the action runs only when the whole line parsed.
    std::function<CommandAction(CLI::App& parser)> define;
};

class Commands {
public:
    static void add(Command command);
    static const Command* find(std::string_view name);
    static std::vector<const Command*> all(); // sorted by name

    // Parses a command line (without the program name) and runs the command it names: none, or
    // options only, start the game (`play`), and `--screenshot FILE` is the screenshot command.
    // Help goes to `out`; a bad line gets one line on `err` and status 2.
    static int run(std::vector<std::string> args, std::ostream& out = std::cout, std::ostream& err = std::cerr);
};

// A check for options that name a file or folder: the parser hands a required value over even
// when it is the next option ("--out --help"), which would otherwise become a file of that name.
// Returns the complaint, or "" for a good value.
std::string notAnOption(const std::string& value);
// The complaint about a value every option refuses (a number that is not finite, or is written
// in another base than ten), or "". The parser checks every option's values with it.
std::string numberProblem(const std::string& value);
// For options naming a file to write: "" when `path` can be written (its folder exists and takes
// the file; a folder or an unwritable place is refused before anything runs). Nothing is left
// behind by the check.
std::string writableFile(const std::string& path);
// For seeds: a decimal whole number from 0 to 2^63 - 1; the complaint, or "".
std::string seedProblem(const std::string& value);

// "T,R,B,L": four whole or decimal numbers from 0 to 4096, as `--safe-area` takes them.
bool parseInsets(const std::string& text, Insets& out);
// `--safe-area T,R,B,L`: the pixels (screen points in a window) a notch, rounded corners or a
// home bar cover at each edge; the UI keeps inside, the 3D view reaches the edges.
void addSafeAreaOption(CLI::App& parser, Insets& into);

struct CommandRegistration {
    explicit CommandRegistration(Command command) { Commands::add(std::move(command)); }
};

} // namespace engine
