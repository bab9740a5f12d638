#include <cstdio>
#include <string>

#include "app/WindowedGame.h"
#include "engine/platform/Commands.h"

namespace {

bool number(const std::string& s, int lo, int hi, int& out)
{
    try {
        std::size_t used = 0;
        const int v = std::stoi(s, &used);
        if (used != s.size() || v < lo || v > hi)
            return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

int screenshot(const std::vector<std::string>& args)
{
    app::ScreenshotOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int* target = a == "--frames" ? &o.frames : a == "--level" ? &o.level : a == "--width" ? &o.width
                                                                 : a == "--height"             ? &o.height
                                                                                               : nullptr;
        if (a == "--screenshot" && hasValue) {
            o.path = args[++i];
        } else if (a == "--scene" && hasValue) {
            o.scene = args[++i];
        } else if (a == "--popup" && hasValue) {
            o.popup = args[++i];
        } else if (a == "--language" && hasValue) {
            o.language = args[++i];
        } else if (a == "--lose") {
            o.lose = true;
        } else if (target && hasValue) {
            const int hi = target == &o.frames ? 100000 : target == &o.level ? 1000 : 8192;
            if (!number(args[++i], target == &o.level ? 1 : 1, hi, *target)) {
                std::fprintf(stderr, "lobtoss screenshot: bad value \"%s\" for %s\n", args[i].c_str(), a.c_str());
                return 2;
            }
        } else if (!a.starts_with("-") && o.path.empty()) {
            o.path = a;
        } else {
            std::fprintf(stderr, "lobtoss screenshot: unknown or incomplete option \"%s\"\n", a.c_str());
            return 2;
        }
    }
    if (o.path.empty()) {
        std::fprintf(stderr, "lobtoss screenshot: give the PNG file to write\n");
        return 2;
    }
    if (!o.popup.empty() && o.level == 0) {
        std::fprintf(stderr, "lobtoss screenshot: --popup opens over a level; give --level N\n");
        return 2;
    }
    return app::runScreenshot(o);
}

const engine::CommandRegistration reg(
    {"screenshot", "render the game offscreen (no display needed) and write a PNG",
     "usage: lobtoss screenshot FILE.png [--frames N] [--level N [--popup NAME [--lose]]] [--language CODE]\n"
     "                          [--scene NAME] [--width W] [--height H]\n"
     "   or: lobtoss --screenshot FILE.png [--frames N] [--level N] [--popup NAME] ...\n"
     "Runs N frames (default 90) of the start scene (or NAME) on virtual time and writes the last one.\n"
     "--level N opens the game scene on STAGE level N from the content folder, with its in-game screen.\n"
     "--popup NAME then ends the game as the play controller would and opens the popup (GameoverPopup,\n"
     "ContinuePopup, ChoicePopup, ChallengeClearPopup) for one more second; GameoverPopup shows a clear\n"
     "unless --lose. --language picks the texts (ko, en, ja, zhs, zht, de, it, es, fr, id, pt, vi, tr, th,\n"
     "ru, hi). The pictures pay into a scratch data folder: the profile is never touched.",
     screenshot});

} // namespace
