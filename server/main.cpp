// lobtoss-server: the services server alone, for a machine that runs no game. Same command line
// as `lobtoss serve`.
#include <string>
#include <vector>

#include "engine/platform/Commands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    args.insert(args.begin(), "serve");
    return engine::Commands::run(args);
}
