// Commands whose subsystems are still being built answer honestly instead of pretending.
#include <cstdio>
#include <utility>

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
    // Add {"name", "summary"} pairs here for commands announced before they are built.
    constexpr std::pair<const char*, const char*> planned_commands[] = {{nullptr, nullptr}};
    for (auto [name, summary] : planned_commands) {
        if (!name)
            continue;
        if (!engine::Commands::find(name))
            engine::Commands::add(planned(name, summary));
    }
    return true;
}();

} // namespace
