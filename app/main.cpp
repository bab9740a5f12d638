// lobtoss: the game, and the tools that run its code headless.
#include <string>
#include <vector>

// On Android SDL renames main to SDL_main, which its activity calls; elsewhere it changes nothing.
#include <SDL_main.h>

#include "engine/platform/Commands.h"

int main(int argc, char** argv)
{
    return engine::Commands::run(std::vector<std::string>(argv + 1, argv + argc));
}
