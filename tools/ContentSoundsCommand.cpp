/*
 * Provides a command that has the synthesiser write its clips into a folder, then prints the
 * number written or an error.
 */
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"
#include "tools/SoundSynth.h"

namespace {

int run(const std::string& folder)
{
    const int n = tools::SoundSynth::writeAll(folder);
    // A negative count signals failure; 0 would still count as success.
    if (n < 0) {
        std::fprintf(stderr, "lobtoss content-sounds: cannot write into \"%s\"\n", folder.c_str());
        return 1;
    }
    std::printf("%d sound clips in %s\n", n, folder.c_str());
    return 0;
}

engine::CommandAction define(CLI::App& parser)
{
    // Shared with the action because the parser fills the string after define returns.
    auto folder = std::make_shared<std::string>();
    parser.footer("Writes every sound clip the game plays as FOLDER/NAME.wav; the same build writes the same bytes.");
    parser.add_option("folder", *folder, "the folder to write into")->required()->type_name("FOLDER");
    return [folder] { return run(*folder); };
}

const engine::CommandRegistration reg(
    {"content-sounds", "synthesise the game's sound clips as WAV files (build step)", define});

} // namespace
