#include <cstdio>
#include <cstdlib>
#include <string>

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
    int level = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--fullscreen")
            fullscreen = true;
        else if (a == "--level") {
            try {
                level = i + 1 < args.size() ? std::stoi(args[++i]) : 0;
            } catch (...) {
                level = 0;
            }
            if (level <= 0) {
                std::fprintf(stderr, "lobtoss play: --level needs a positive level number\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "lobtoss play: unknown option \"%s\"\n", a.c_str());
            return 2;
        }
    }
    if (!headless) {
        const int status = app::runWindowed(fullscreen, level);
        if (status != app::NO_WINDOW)
            return status;
        std::printf("No window here; the bot plays a level headless instead.\n");
    }
    return app::runHeadlessGame();
}

const engine::CommandRegistration reg({"play", "start the game (the default; --headless runs without a window)",
                                       "usage: lobtoss [play] [--headless] [--fullscreen] [--level N]\n"
                                       "Starts the game in a window, on STAGE level N if given (else the first level "
                                       "not yet cleared); with --headless or when there is no display the bot plays "
                                       "level 1 headless. F11 toggles full screen.",
                                       play});

} // namespace
