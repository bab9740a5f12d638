#include <cstdio>

#include "engine/platform/Commands.h"
#include "tools/SoundSynth.h"

namespace {

int run(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "lobtoss content-sounds: give the folder to write into\n");
        return 2;
    }
    const int n = tools::SoundSynth::writeAll(args[0]);
    if (n < 0) {
        std::fprintf(stderr, "lobtoss content-sounds: cannot write into \"%s\"\n", args[0].c_str());
        return 1;
    }
    std::printf("%d sound clips in %s\n", n, args[0].c_str());
    return 0;
}

const engine::CommandRegistration reg({"content-sounds", "synthesise the game's sound clips as WAV files (build step)",
                                       "usage: lobtoss content-sounds FOLDER\n"
                                       "Writes every sound clip the game plays as FOLDER/NAME.wav; the same build "
                                       "writes the same bytes.",
                                       run});

} // namespace
