// lobtoss: the game, and the tools that run its code headless.
#include <string>
#include <vector>

// On Android SDL renames main to SDL_main, which its activity calls; elsewhere it changes nothing.
#include <SDL_main.h>

#include "engine/platform/Commands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // A replay opened with the game (a file manager, a shared link) is watched.
    if (args.size() == 1 && args[0].size() > 10 && args[0].ends_with(".lobreplay"))
        args = {"play", "--replay", args[0]};
    return engine::Commands::run(args);
}
