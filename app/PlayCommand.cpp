#include <cstdio>
#include <cstdlib>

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

int play(const std::vector<std::string>& args)
{
    bool headless = !hasDisplay();
    bool fullscreen = false;
    for (const auto& a : args) {
        if (a == "--headless")
            headless = true;
        else if (a == "--fullscreen")
            fullscreen = true;
        else {
            std::fprintf(stderr, "lobtoss play: unknown option \"%s\"\n", a.c_str());
            return 2;
        }
    }
    if (!headless) {
        const int status = app::runWindowed(fullscreen);
        if (status != app::NO_WINDOW)
            return status;
        std::printf("No window here; the bot plays a level headless instead.\n");
    }
    return app::runHeadlessGame();
}

const engine::CommandRegistration reg({"play", "start the game (the default; --headless runs without a window)",
                                       "usage: lobtoss [play] [--headless] [--fullscreen]\n"
                                       "Starts the game in a window; with --headless or when there is no display the "
                                       "bot plays level 1 headless. F11 toggles full screen.",
                                       play});

} // namespace
