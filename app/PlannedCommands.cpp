// Commands whose subsystems are still being built answer honestly instead of pretending.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"

namespace {

engine::Command planned(const char* name, const char* summary)
{
    return {name, summary, [name](CLI::App& parser) -> engine::CommandAction {
                parser.footer("Not available in this build yet.");
                return [name] {
                    std::fprintf(stderr, "lobtoss %s: not available in this build yet\n", name);
                    return 2;
                };
            }};
}

// Static initialisers run in no set order: if the subsystem's own command registered first it is
// kept here, and if it registers later it overwrites this one.
[[maybe_unused]] const bool registered = [] {
    for (auto [name, summary] : {std::pair{"relay", "run the online relay server"}}) {
        if (!engine::Commands::find(name))
            engine::Commands::add(planned(name, summary));
    }
    return true;
}();

} // namespace
