#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/HeadlessGame.h"
#include "app/WindowedGame.h"
#include "engine/platform/Commands.h"

namespace {

bool hasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct PlayOptions {
    bool headless = false;
    bool fullscreen = false;
    int level = 0;
};

int play(const PlayOptions& o)
{
    if (!o.headless && hasDisplay()) {
        const int status = app::runWindowed(o.fullscreen, o.level);
        if (status != app::NO_WINDOW)
            return status;
        std::printf("No window here; the bot plays a level headless instead.\n");
    }
    return app::runHeadlessGame();
}

engine::CommandAction define(CLI::App& parser)
{
    auto o = std::make_shared<PlayOptions>();
    parser.footer("Starts the game in a window, on STAGE level N if given (else the first level not yet cleared); "
                  "with --headless or when there is no display the bot plays level 1 headless. F11 toggles full "
                  "screen.");
    parser.add_flag("--headless", o->headless, "run without a window (the bot plays level 1)");
    parser.add_flag("--fullscreen", o->fullscreen, "open the window full screen");
    parser.add_option("--level", o->level, "open STAGE level N")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->type_name("N");
    return [o] { return play(*o); };
}

const engine::CommandRegistration reg(
    {"play", "start the game (the default; --headless runs without a window)", define});

} // namespace
