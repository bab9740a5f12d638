/*
 * Offers the start of the game as a command. The options fill one shared PlayOptions, and the
 * action handed back runs play on it once parsing is over. A level file, if given, is imported
 * first; then the window is tried, and the bot's headless game is what remains when there is no
 * window to be had.
 */
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/HeadlessGame.h"
#include "core/CustomLevel.h"
#include "app/WindowedGame.h"
#include "engine/platform/Commands.h"
#include "services/Def.h"

namespace {

// Off Android a display counts when X11 or Wayland names one; a variable that is set but empty
// counts as none.
bool hasDisplay()
{
#ifdef __ANDROID__
    return true; // a phone's screen is always there
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

struct PlayOptions {
    std::string file; // a .loblevel to open
    bool headless = false;
    app::WindowOptions window;
};

// "WxH" in screen points, each side from 64 to 16384; false for anything else.
bool parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The last %c is there to catch trailing text: "540x960" fills three values and passes,
    // "540x960p" fills four and is refused, "540" fills one and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384)
        return false;
    // Written after the checks, so a refused text leaves the caller's size as it was.
    width = w;
    height = h;
    return true;
}

int play(PlayOptions o)
{
    // A shared level opened with the game joins the player's levels and opens at once.
    if (!o.file.empty()) {
        std::string why;
        auto name = CustomLevel::import(o.file, CustomLevel::folder(), &why);
        if (!name) {
            std::fprintf(stderr, "lobtoss play: %s\n", why.c_str());
            return 1;
        }
        std::printf("the level \"%s\" is among your levels\n", name->c_str());
        o.window.custom = *name;
        // runHeadlessGame is given no level, so without a window the import is the whole job and
        // the bot is not started.
        if (o.headless || !hasDisplay())
            return 0;
    }
    if (!o.headless && hasDisplay()) {
        const int status = app::runWindowed(o.window);
        // NO_WINDOW is the one status that falls through to the bot; any other ends the command at
        // once.
        if (status != app::NO_WINDOW)
            return status;
        std::printf("No window here; the bot plays a level headless instead.\n");
    }
    return app::runHeadlessGame();
}

engine::CommandAction define(CLI::App& parser)
{
    // Shared, because the parser writes into it after define has returned and the action reads it
    // later still.
    auto o = std::make_shared<PlayOptions>();
    parser.footer("Starts the game in a window: the intro, then the terms or consent where the locale needs them "
                  "(LOBTOSS_LOCALE=ko_KR, de_DE... plays as if there), then the main menu; --level N opens STAGE "
                  "level N at once; "
                  "with --headless or when there is no display the bot plays level 1 headless. F11 toggles full "
                  "screen.");
    parser.add_option("file", o->file, "a shared level (.loblevel) to keep among your levels and play")
        ->check(CLI::ExistingFile)
        ->type_name("FILE.loblevel");
    parser.add_flag("--headless", o->headless, "run without a window (the bot plays level 1)");
    parser.add_flag("--fullscreen", o->window.fullscreen, "open the window full screen");
    parser.add_flag("--gles", o->window.gles, "draw with OpenGL ES 3.0, as a phone does (also LOBTOSS_GLES=1)");
    // The result of parseSize can be ignored here: CLI11 runs the check below first, and that
    // refuses a text that does not parse.
    parser.add_option_function<std::string>(
              "--size",
              [o](const std::string& text) { parseSize(text, o->window.width, o->window.height); },
              "the window's size in screen points, and the game's shape (default 540x960, a phone's 9:16); a window "
              "resized to another shape shows the game whole between bars")
        ->check(CLI::Validator(
            [](std::string& text) {
                // To CLI11 an empty string means accepted. The sides read here are thrown away;
                // the option's own function stores them.
                int w = 0, h = 0;
                return parseSize(text, w, h) ? std::string() : "not a size WxH of 64 to 16384 points a side: " + text;
            },
            ""))
        ->type_name("WxH");
    engine::addSafeAreaOption(parser, o->window.safeArea);
    parser.add_flag("--exit-after-first-menu-frame", o->window.exitAfterFirstMenuFrame,
                    "quit at the first frame the main menu takes presses and print the start-up times (a benchmark)");
    parser.add_option("--level", o->window.level, "open STAGE level N (1 to 1000)")
        ->check(CLI::Range(1, Def::MAX_STAGE))
        ->type_name("N");
    parser.add_option("--replay", o->window.replay,
                      "watch a replay (.lobreplay): Space pauses, Up and Down change the speed (0.5x to 4x), Backspace "
                      "starts it again")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    return [o] { return play(*o); };
}

const engine::CommandRegistration reg(
    {"play", "start the game (the default; --headless runs without a window)", define});

} // namespace
