/*
 * Defines the `screenshot` command and registers it with the engine's command list. The parser
 * fills one shared set of options and checks each value alone, by range, by list or by shape. What
 * needs the disk or two options together is checked afterwards, with exit status 2 on failure, and
 * only then does the rendering start.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/WindowedGame.h"
#include "core/Languages.h"
#include "core/UIScreens.h"
#include "engine/platform/Commands.h"

namespace {

int screenshot(const app::ScreenshotOptions& o)
{
    // Frames are rendered before the file is written: a folder that is not there fails now, not
    // after the whole run.
    const std::filesystem::path folder = std::filesystem::path(o.path).parent_path();
    // With an error_code the check does not throw: a folder that cannot be examined is reported
    // like a missing one. A bare "shot.png" has an empty parent path and skips the check.
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "lobtoss screenshot: no folder \"%s\" to write %s into\n", folder.string().c_str(),
                     o.path.c_str());
        return 2;
    }
    // A folder, /proc or a read-only place fails now too, in one line.
    if (const std::string why = engine::writableFile(o.path); !why.empty()) {
        std::fprintf(stderr, "lobtoss screenshot: %s\n", why.c_str());
        return 2;
    }
    // Level 0 can only mean that none was given, as the parser accepts 1 to 1000.
    if (!o.popup.empty() && o.level == 0) {
        std::fprintf(stderr, "lobtoss screenshot: --popup opens over a level; give --level N\n");
        return 2;
    }
    return app::runScreenshot(o);
}

engine::CommandAction define(CLI::App& parser)
{
    // The parser keeps references to these fields and writes them after define() has returned, so
    // they cannot be locals. The action's copy of the pointer keeps them alive until it has run.
    auto o = std::make_shared<app::ScreenshotOptions>();
    parser.footer("   or: lobtoss --screenshot FILE.png [OPTIONS]\n"
                  "Runs N frames (default 90) of the start scene (or NAME) on virtual time and writes the last one.\n"
                  "--level N opens the game scene on STAGE level N from the content folder, with its in-game screen;\n"
                  "--popup NAME then ends the game as the play controller would and opens the popup (GameoverPopup,\n"
                  "ContinuePopup, ChoicePopup, ChallengeClearPopup) for one more second. GameoverPopup shows a clear\n"
                  "unless --lose. The pictures pay into a scratch data folder: the profile is never touched.");
    auto* file = parser.add_option("file", o->path, "the PNG file to write")->type_name("FILE.png");
    auto* flag = parser.add_option("--screenshot", o->path, "the PNG file to write")
                     ->check(engine::notAnOption)
                     ->type_name("FILE.png");
    // Both forms write the same path, so giving both is an error rather than one silently
    // replacing the other.
    file->excludes(flag);
    parser.add_option("--frames", o->frames, "frames to run before the shot")->check(CLI::Range(1, 100000));
    parser.add_option("--level", o->level, "STAGE level to open")->check(CLI::Range(1, 1000));
    parser.add_option("--scene", o->scene, "the scene to open instead of the start scene")
        ->check(engine::notAnOption)
        ->type_name("NAME");
    parser.add_option("--popup", o->popup, "a popup to open over the level once the frames have run")
        ->check(CLI::IsMember({UIScreens::POPUP_GAMEOVER, UIScreens::POPUP_CONTINUE, UIScreens::POPUP_CHOICE,
                               UIScreens::POPUP_CHALLENGE_CLEAR}))
        ->type_name("NAME");
    parser.add_flag("--lose", o->lose, "with --popup GameoverPopup: the fail panel instead of a clear");
    // The accepted codes come from Languages::CODES, but the list in the help text is written by
    // hand and has to follow it.
    parser.add_option("--language", o->language, "the texts' language (ko, en, ja, zhs, zht, de, it, es, fr, id, pt, vi, tr, th, ru, hi)")
        ->check(CLI::IsMember(std::vector<std::string>(Languages::CODES.begin(), Languages::CODES.end())))
        ->type_name("CODE");
    parser.add_flag("--gles", o->gles, "draw with OpenGL ES 3.0, as a phone does (also LOBTOSS_GLES=1)");
    parser.add_option("--width", o->width, "picture width in pixels")->check(CLI::Range(1, 8192));
    parser.add_option("--height", o->height, "picture height in pixels")->check(CLI::Range(1, 8192));
    // Neither form can be marked required, since that would reject the other; this runs after
    // parsing and refuses the case where both are absent.
    parser.callback([file, flag] {
        if (file->count() == 0 && flag->count() == 0)
            throw CLI::RequiredError("the PNG file (FILE.png or --screenshot FILE.png)");
    });
    return [o] { return screenshot(*o); };
}

const engine::CommandRegistration reg(
    {"screenshot", "render the game offscreen (no display needed) and write a PNG", define});

} // namespace
