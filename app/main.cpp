// lobtoss: the game, and the tools that run its code headless.
#include <string>
#include <vector>

#include "engine/platform/Commands.h"

int main(int argc, char** argv)
{
    return engine::Commands::run(std::vector<std::string>(argv + 1, argv + argc));
}
