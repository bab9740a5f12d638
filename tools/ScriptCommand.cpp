// `lobtoss script FILE`: plays a script of lines against the game headless.
#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "core/GameRecorder.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "services/Def.h"
#include "tools/ScriptRunner.h"
#include "ui/PhoneLife.h"
#include "ui/startup/IntroSequence.h"

namespace {

struct ScriptOptions {
    std::string path;
    std::string content;
    std::uint64_t seed = 0;
    bool seeded = false;
    int width = 540;
    int height = 960;
    engine::Insets safeArea;
    bool startup = false;
    bool gles = false;
    std::string replayOut;
};

int script(const ScriptOptions& o)
{
    // A file is read whole and checked before the first line runs; it must be a regular file of
    // script size (a folder, a FIFO or a device is refused at once). Standard input from a file
    // is the same; from a pipe or a terminal each line runs as it arrives.
    struct stat in {};
    const bool streamed = o.path == "-" && !(::fstat(0, &in) == 0 && S_ISREG(in.st_mode));
    std::istringstream file;
    if (!streamed) {
        const std::string path = o.path == "-" ? "/dev/stdin" : o.path;
        std::string why;
        auto text = engine::Files::readText(path, ScriptRunner::MAX_FILE, &why);
        if (!text) {
            std::fprintf(stderr, "lobtoss script: cannot read \"%s\": %s\n", o.path.c_str(), why.c_str());
            return 2;
        }
        file.str(std::move(*text));
    }
    if (!o.content.empty())
        engine::Application::setContentRoot(o.content);
    if (o.seeded)
        engine::Random::setSeed(o.seed);
    if (o.gles)
        engine::Renderer::setGLProfile(engine::GLProfile::ES);
    engine::Application::setHeadless(true);
    // The window's shape, so taps, presses and pictures land where a player's would.
    engine::Screen::setSize(o.width, o.height);
    engine::Screen::setSafeInsets(o.safeArea);

    int status = 0;
    {
        ScriptRunner runner(std::cout);
        std::string error;
        if (!streamed && !runner.load(file, &error)) {
            std::fprintf(stderr, "lobtoss script: %s\n", error.c_str());
            return 1;
        }
        // A launch begins at the intro, which starts the services and reads the profile; otherwise
        // the same services are started and the runner opens the main menu after the script's
        // `clock` and `profile` lines, or goes straight to a level.
        if (o.startup) {
            IntroSequence::goNow(Def::SCENE_INTRO);
            runner.runner().step();
        } else {
            IntroSequence::bootServices();
        }
        // Ended by the system while it plays, the game writes its profile and exits as after a
        // quit: a phone's system kills a game in the background this way.
        engine::Application::endOnTermination();
        if (!(streamed ? runner.runStream(std::cin, &error) : runner.run(&error)) &&
            !engine::Application::terminationRequested()) {
            std::cout.flush();
            std::fprintf(stderr, "lobtoss script: %s\n", error.c_str());
            status = 1;
        }
        if (engine::Application::terminationRequested()) {
            PhoneLife::saveProfile();
            std::cout.flush();
            std::fprintf(stderr, "lobtoss script: ended by the system (SIGTERM); the profile is saved\n");
            status = 0;
        }
        // The last game the script played, as a replay.
        if (!o.replayOut.empty()) {
            if (!GameRecorder::Instance().recording()) {
                std::fprintf(stderr, "lobtoss script: no game was played (a replay's game is not recorded again), so no "
                                     "replay was written\n");
                status = status ? status : 1;
            } else if (!engine::Files::writeAtomic(o.replayOut, GameRecorder::Instance().take().write())) {
                std::fprintf(stderr, "lobtoss script: cannot write the replay to %s\n", o.replayOut.c_str());
                status = status ? status : 1;
            }
        }
    }
    engine::Engine::get().resetWorld();
    return status;
}

engine::CommandAction define(CLI::App& parser)
{
    auto o = std::make_shared<ScriptOptions>();
    std::string lines;
    for (const ScriptRunner::Kind& k : ScriptRunner::kinds())
        lines += "\n  " + k.usage;
    parser.footer("Runs the lines of FILE (- for standard input) headless, one after another (README.md says "
                  "what each does). A failed expect or until, or a bad line, stops with exit status 1 and one "
                  "line naming the line and what was seen instead. Lines (# starts a comment):" + lines);
    parser.add_option("file", o->path, "the script (- for standard input)")->required()->type_name("FILE");
    parser.add_option("--content", o->content, "read levels from DIR (default: the content root)")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    auto* seed = parser.add_option("--seed", o->seed, "seed the game's random draws (wind)")
                     ->check(CLI::Validator([](std::string& v) { return engine::seedProblem(v); }, ""))
                     ->type_name("S");
    parser.add_flag("--startup", o->startup,
                    "begin at the intro scene, as a launch does (terms and consent by LOBTOSS_LOCALE), instead of "
                    "the main menu");
    parser.add_flag("--gles", o->gles, "take the pictures with OpenGL ES 3.0, as a phone draws (also LOBTOSS_GLES=1)");
    parser.add_option("--replay-out", o->replayOut, "write the last game the script played as a replay (.lobreplay)")
        ->check(engine::notAnOption)
        ->check(CLI::Validator([](std::string& v) { return engine::writableFile(v); }, ""))
        ->type_name("FILE");
    parser.add_option("--width", o->width, "screen width in pixels")->check(CLI::Range(1, 8192));
    parser.add_option("--height", o->height, "screen height in pixels")->check(CLI::Range(1, 8192));
    engine::addSafeAreaOption(parser, o->safeArea);
    return [o, seed] {
        o->seeded = seed->count() > 0;
        return script(*o);
    };
}

const engine::CommandRegistration reg({"script", "play a script of presses, throws and checks headless", define});

} // namespace
