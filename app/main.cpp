// lobtoss: the game, and the tools that run its code headless.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Commands.h"

namespace {

void printHelp()
{
    std::printf("Lob Toss — flick balls, knock everything down.\n\n"
                "usage: lobtoss [COMMAND] [ARGS...]\n\n"
                "With no command the game starts in a window (the bot plays a level headless where there is no display).\n\n"
                "commands:\n");
    for (const engine::Command* c : engine::Commands::all())
        std::printf("  %-15s %s\n", c->name.c_str(), c->summary.c_str());
    std::printf("\n`lobtoss COMMAND --help` describes one command.\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string name = "play";
    if (!args.empty()) {
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            printHelp();
            return 0;
        }
        if (args[0] == "--headless") {
            name = "play";
        } else if (args[0] == "--screenshot") {
            name = "screenshot"; // keeps the flag: the command reads the file after it
        } else if (!args[0].starts_with("-")) {
            name = args[0];
            args.erase(args.begin());
        }
    }
    const engine::Command* command = engine::Commands::find(name);
    if (!command) {
        std::fprintf(stderr, "lobtoss: unknown command \"%s\" (try lobtoss --help)\n", name.c_str());
        return 2;
    }
    if (engine::wantsHelp(args)) {
        std::printf("%s\n", command->usage.empty() ? command->summary.c_str() : command->usage.c_str());
        return 0;
    }
    return command->run(args);
}
