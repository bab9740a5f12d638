#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The game's sound effects, synthesised from short recipes of tones, sweeps and noise, so the
// content build makes them without downloading anything. Same recipe, same bytes.
class SoundSynth {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // Every clip the game plays, by resource name under "Sound/" (no extension).
    static const std::vector<std::string>& clipNames();
    // The background music loops (their ends join their starts without a seam).
    static bool isLoop(const std::string& name);
    // Interleaved stereo 16-bit PCM of one clip; empty for an unknown name.
    static std::vector<std::int16_t> render(const std::string& name);
    // A complete RIFF/WAVE file of the clip.
    static std::vector<std::uint8_t> wav(const std::string& name);
    // Writes every clip as NAME.wav into `folder`, rewriting only files whose bytes changed.
    // Returns the number of clips written or already current; -1 on a write failure.
    static int writeAll(const std::string& folder);
};

} // namespace tools
