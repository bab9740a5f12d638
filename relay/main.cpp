// lobtoss-relay: the relay server alone, without the game's window, sound or physics;
// `lobtoss-relay ARGS` is `lobtoss relay ARGS`.
#include <string>
#include <vector>

#include "engine/platform/Commands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args{"relay"};
    args.insert(args.end(), argv + 1, argv + argc);
    return engine::Commands::run(args);
}
