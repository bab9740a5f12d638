/*
 * Builds the game's sound effects and background music from formulas, as 16-bit stereo samples or
 * as WAV files. Effects and songs are both reduced to lists of Parts, each a single wave with its
 * own time, pitch sweep and envelope. The helpers tune, hit, addBar and addMelody turn musical
 * notation into those lists, and two tables hold the results by clip name. render looks a name up
 * and mixes its parts, wav puts a header in front of the samples, and writeAll does this for each
 * name and stores the files. The tables are built on first use and stay unchanged afterwards.
 */
#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/platform/Files.h"

namespace tools {
namespace {

enum class Wave { SINE, SQUARE, TRIANGLE, NOISE };

// One sounding part of a clip: a wave sweeping from f0 to f1 Hz, a fast attack and an
// exponential decay; noise is low-passed by `tone` (0 dull .. 1 bright).
struct Part {
    // Times are in seconds. Noise parts leave both frequencies at 0, since their samples come from
    // a random sequence and not from the phase.
    float start, length, f0, f1;
    Wave wave;
    float gain;
    float decay; // e-folds over the length
    float tone = 1.0f;
};

using Recipe = std::vector<Part>;

// Equal temperament: twelve steps double the frequency, so 0 is 440 Hz, 12 is 880 Hz and -9 is
// about 261.6 Hz.
float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A short tune: each step one note of `len` seconds.
Recipe tune(std::initializer_list<int> notes, float len, Wave w = Wave::SQUARE, float gain = 0.3f)
{
    Recipe r;
    float t = 0.0f;
    for (int n : notes) {
        // Any number of -100 or lower is a rest. It adds no parts, but the time below still moves
        // on by one step.
        if (n > -100) {
            // Each note rings for 1.6 steps and so overlaps the next one. With {12, REST, 12,
            // REST, 12} at 0.1 s, notes start at 0, 0.2 and 0.4 s and the last ends at 0.56 s.
            r.push_back({t, len * 1.6f, note(n), note(n), w, gain, 3.0f});
            // A quieter sine one octave up colours the attack and dies away sooner than the main
            // note.
            r.push_back({t, len * 1.6f, note(n + 12), note(n + 12), Wave::SINE, gain * 0.35f, 4.0f});
        }
        t += len;
    }
    return r;
}

// Far below the -100 threshold that tune and addMelody test, so it cannot be mistaken for a real
// pitch.
constexpr int REST = -1000;

// A struck object in three layers: a body that falls to 60% of its pitch, a noise burst over the
// first half, and a faint overtone. hit(520, 0.45f, 0.3f, 0.25f) sweeps 520 to 312 Hz over 0.25 s,
// with 0.125 s of noise and an overtone from 1404 to 1144 Hz for 0.2 s.
Recipe hit(float pitch, float body, float crack, float length)
{
    return {{0.0f, length, pitch, pitch * 0.6f, Wave::TRIANGLE, body, 6.0f},
            {0.0f, length * 0.5f, 0, 0, Wave::NOISE, crack, 8.0f, 0.7f},
            {0.0f, length * 0.8f, pitch * 2.7f, pitch * 2.2f, Wave::SINE, body * 0.3f, 7.0f}};
}

// The keys are the clip names, which writeAll also uses as file names. A key must not appear in
// loops() as well: render looks here first, so the loop would never be heard, and clipNames would
// list the name twice.
const std::map<std::string, Recipe>& recipes()
{
    static const std::map<std::string, Recipe> all = {
        {"CanHit", {{0.0f, 0.35f, 1250, 1180, Wave::SINE, 0.35f, 6}, {0.0f, 0.35f, 1870, 1800, Wave::SINE, 0.2f, 7},
                    {0.0f, 0.06f, 0, 0, Wave::NOISE, 0.5f, 5, 0.9f}}},
        {"HitPlate", {{0.0f, 0.5f, 2100, 2050, Wave::SINE, 0.3f, 5}, {0.0f, 0.15f, 0, 0, Wave::NOISE, 0.6f, 6, 1.0f},
                      {0.02f, 0.4f, 3300, 3200, Wave::SINE, 0.15f, 6}}},
        {"HitPanel", hit(520, 0.45f, 0.3f, 0.25f)},
        {"HitRTarget", hit(700, 0.4f, 0.25f, 0.3f)},
        {"HitHTarget", hit(610, 0.4f, 0.3f, 0.3f)},
        {"HitParasuit", {{0.0f, 0.4f, 900, 300, Wave::SQUARE, 0.25f, 4}, {0.0f, 0.12f, 0, 0, Wave::NOISE, 0.4f, 6, 0.6f}}},
        {"BallHitGround", {{0.0f, 0.2f, 120, 70, Wave::SINE, 0.6f, 6}, {0.0f, 0.08f, 0, 0, Wave::NOISE, 0.35f, 6, 0.2f}}},
        {"BallThrow", {{0.0f, 0.25f, 0, 0, Wave::NOISE, 0.35f, 3, 0.35f}, {0.0f, 0.25f, 300, 600, Wave::SINE, 0.1f, 3}}},
        {"BallTail", {{0.0f, 0.6f, 0, 0, Wave::NOISE, 0.4f, 2.5f, 0.5f}, {0.0f, 0.6f, 400, 1400, Wave::SINE, 0.2f, 2}}},
        {"FireballFire", {{0.0f, 0.8f, 0, 0, Wave::NOISE, 0.55f, 2.5f, 0.25f}, {0.0f, 0.8f, 160, 60, Wave::SQUARE, 0.2f, 3}}},
        {"FireballUse", {{0.0f, 0.6f, 200, 900, Wave::SQUARE, 0.25f, 2}, {0.0f, 0.6f, 0, 0, Wave::NOISE, 0.3f, 3, 0.3f}}},
        {"FreezeUse", {{0.0f, 0.7f, 2400, 1200, Wave::SINE, 0.3f, 3}, {0.05f, 0.6f, 3600, 1800, Wave::SINE, 0.2f, 3},
                       {0.0f, 0.3f, 0, 0, Wave::NOISE, 0.15f, 4, 1.0f}}},
        {"CannonFire", {{0.0f, 0.6f, 90, 40, Wave::SINE, 0.7f, 5}, {0.0f, 0.4f, 0, 0, Wave::NOISE, 0.6f, 5, 0.3f}}},
        {"CannonHit", hit(180, 0.6f, 0.35f, 0.35f)},
        {"FruitFire", {{0.0f, 0.25f, 300, 900, Wave::SINE, 0.4f, 3}}},
        {"FruitHit", {{0.0f, 0.3f, 0, 0, Wave::NOISE, 0.5f, 6, 0.6f}, {0.0f, 0.2f, 500, 200, Wave::SINE, 0.4f, 5}}},
        {"DrumHit", {{0.0f, 0.5f, 110, 90, Wave::SINE, 0.7f, 5}, {0.0f, 0.1f, 0, 0, Wave::NOISE, 0.3f, 6, 0.5f}}},
        {"DrumHitGround", {{0.0f, 0.4f, 80, 60, Wave::SINE, 0.6f, 5}, {0.0f, 0.15f, 0, 0, Wave::NOISE, 0.3f, 6, 0.2f}}},
        {"DrumHitSplash", {{0.0f, 0.9f, 0, 0, Wave::NOISE, 0.55f, 3, 0.8f}, {0.0f, 0.3f, 140, 70, Wave::SINE, 0.4f, 5}}},
        {"Button", {{0.0f, 0.06f, 1500, 1500, Wave::SQUARE, 0.2f, 5}, {0.0f, 0.04f, 0, 0, Wave::NOISE, 0.1f, 6, 1.0f}}},
        {"Coin", {{0.0f, 0.08f, note(26), note(26), Wave::SQUARE, 0.22f, 1}, {0.08f, 0.4f, note(31), note(31), Wave::SQUARE, 0.22f, 4}}},
        {"Star", {{0.0f, 0.5f, note(27), note(39), Wave::SINE, 0.3f, 3}, {0.1f, 0.5f, note(34), note(46), Wave::SINE, 0.2f, 3}}},
        {"AlertStage", tune({12, REST, 12, REST, 12}, 0.1f)},
        {"AlertMulti", tune({15, 12, 15, 12}, 0.1f)},
        {"TurnOver", tune({7, 12}, 0.12f, Wave::TRIANGLE, 0.4f)},
        {"Continue", tune({0, 4, 7, 12}, 0.08f)},
        {"ContinuePopup", tune({12, 7, 12}, 0.12f, Wave::TRIANGLE, 0.4f)},
        {"GameStart", tune({0, 4, 7, 12, REST, 7, 12}, 0.1f)},
        {"MissionStart", tune({0, 7, 12, 16}, 0.11f)},
        {"MissionStartHard", tune({0, 3, 6, 12, 15}, 0.11f)},
        {"Challenge", tune({5, 9, 12, 17, 21}, 0.09f)},
        {"Clear", tune({0, 4, 7, 12, 7, 12, 16, 19}, 0.11f)},
        {"StageFail", tune({7, 6, 5, 4, REST, 0}, 0.16f, Wave::TRIANGLE, 0.4f)},
        {"TwoWin", tune({0, 4, 7, 12, 16}, 0.12f)},
        {"TwoDraw", tune({0, 5, 0, 5}, 0.14f, Wave::TRIANGLE, 0.4f)},
        {"MultiWin", tune({2, 6, 9, 14, 9, 14, 18}, 0.11f)},
        {"MultiDraw", tune({2, 7, 2, 7}, 0.14f, Wave::TRIANGLE, 0.4f)},
        {"MultiLose", tune({9, 8, 7, 6, REST, 2}, 0.16f, Wave::TRIANGLE, 0.4f)},
    };
    return all;
}

// --- music ---
// Loops are written on a grid of beats and rendered wrapped round, so a tail that rings past the
// end sounds again at the start and the seam cannot be heard.
struct Loop {
    // `seconds` is the length of the bars alone. Parts may ring beyond it, and render folds that
    // tail back to the start. It must be above zero, because render takes positions modulo the
    // resulting frame count.
    Recipe parts;
    float seconds;
};

// Semitones from C4 (note() counts from A4).
float c4(int n) { return note(n - 9); }

// One bar of four beats per chord root; `beat` seconds. Bass on every beat, an arpeggio of the
// chord in eighths, a kick on 1 and 3 and a hat on every off-beat.
struct Groove {
    // Songs fill these by position, so the order of the fields matters. The values after `beat`
    // are gains, and a gain of 0 silences an instrument, as the intro does with its kick.
    float beat;
    float bass = 0.28f, arp = 0.07f, kick = 0.32f, hat = 0.05f;
    bool drive = false; // bass in eighths instead of quarters
};

// `at` is the bar's start in seconds and `root` counts semitones from C4. A minor root of -3 gives
// a bass at 110 Hz and an arpeggio that starts at 440 Hz.
void addBar(Recipe& r, const Groove& g, float at, int root, bool minor)
{
    const int third = minor ? 3 : 4;
    // Semitones above the root for the eight eighths: up through third and fifth to the octave,
    // back down, then a last fifth that leads into the next bar.
    const int chord[] = {0, third, 7, 12, 7, third, 0, 7};
    for (int i = 0; i < 8; ++i) {
        const float t = at + g.beat * 0.5f * static_cast<float>(i);
        // A note fills 0.45 of a beat in a slot of 0.5, which leaves a short gap so that repeated
        // notes stay distinct.
        r.push_back({t, g.beat * 0.45f, c4(root + chord[i] + 12), c4(root + chord[i] + 12), Wave::SQUARE, g.arp, 4.0f});
        if (g.drive || i % 2 == 0)
            r.push_back({t, g.beat * (g.drive ? 0.45f : 0.9f), c4(root - 12), c4(root - 12), Wave::TRIANGLE, g.bass, 2.5f});
        if (i % 2 == 1)
            r.push_back({t, 0.05f, 0, 0, Wave::NOISE, g.hat, 7.0f, 1.0f});
        if (i == 0 || i == 4)
            r.push_back({t, 0.16f, 130, 45, Wave::SINE, g.kick, 5.0f});
    }
}

// A melody over the bars: each step (note, beats); REST rests.
void addMelody(Recipe& r, float beat, std::initializer_list<std::pair<int, float>> steps, float gain)
{
    float t = 0.0f;
    for (auto [n, beats] : steps) {
        if (n > -100) {
            // Sounding for 95% of the slot separates a note from the next one while the time below
            // moves on by the full slot.
            const float len = beat * beats * 0.95f;
            r.push_back({t, len, c4(n + 12), c4(n + 12), Wave::TRIANGLE, gain, 1.5f});
            r.push_back({t, len, c4(n + 24), c4(n + 24), Wave::SINE, gain * 0.25f, 2.5f});
        }
        t += beat * beats;
    }
}

// Lays the bars end to end, then the melody over all of them from time 0. The melody's beats
// should add up to four per bar, as nothing here compares them: notes that run past the last bar
// would wrap round and sound over the opening.
Loop song(const Groove& g, std::initializer_list<std::pair<int, bool>> bars,
          std::initializer_list<std::pair<int, float>> melody, float melodyGain)
{
    Loop l{{}, 0.0f};
    float at = 0.0f;
    for (auto [root, minor] : bars) {
        addBar(l.parts, g, at, root, minor);
        at += g.beat * 4.0f;
    }
    addMelody(l.parts, g.beat, melody, melodyGain);
    // Taken from the bars and not from the melody. Eight bars at 0.5 s a beat make 16 s.
    l.seconds = at;
    return l;
}

// The background music: one loop per kind of scene.
const std::map<std::string, Loop>& loops()
{
    static const std::map<std::string, Loop> all = {
        // The logo and the consent pages: calm, four bars.
        {"BgmIntro", song({0.6f, 0.2f, 0.05f, 0.0f, 0.03f}, {{0, false}, {-3, true}, {-7, false}, {-5, false}},
                          {{7, 2}, {4, 2}, {9, 2}, {7, 2}, {5, 2}, {4, 2}, {2, 3}, {REST, 1}}, 0.16f)},
        // The menus: bright, eight bars of I V vi IV.
        {"BgmMenu", song({0.5f}, {{0, false}, {-5, false}, {-3, true}, {-7, false}, {0, false}, {-5, false}, {-7, false}, {-5, false}},
                         {{4, 1}, {7, 1}, {12, 1.5f}, {11, 0.5f}, {9, 1}, {7, 1}, {11, 2},
                          {9, 1}, {7, 1}, {4, 1}, {7, 1}, {5, 2}, {REST, 2},
                          {4, 1}, {7, 1}, {12, 1.5f}, {14, 0.5f}, {12, 1}, {11, 1}, {9, 2},
                          {7, 1}, {5, 1}, {4, 1}, {2, 1}, {0, 3}, {REST, 1}},
                         0.15f)},
        // Play: quicker, driving bass in eighths, a minor colour.
        {"BgmGame", song({0.42f, 0.24f, 0.06f, 0.34f, 0.06f, true},
                         {{-3, true}, {-7, false}, {0, false}, {-5, false}, {-3, true}, {-7, false}, {-5, false}, {-5, false}},
                         {{9, 0.5f}, {12, 0.5f}, {16, 1}, {14, 0.5f}, {12, 0.5f}, {11, 1}, {12, 1}, {9, 1}, {REST, 2},
                          {7, 0.5f}, {9, 0.5f}, {12, 1}, {11, 1}, {7, 1}, {4, 2}, {REST, 2},
                          {9, 0.5f}, {12, 0.5f}, {16, 1}, {17, 0.5f}, {16, 0.5f}, {14, 1}, {12, 1}, {14, 1}, {REST, 2},
                          {11, 1}, {14, 1}, {12, 1}, {11, 1}, {9, 2}, {REST, 2}},
                         0.13f)},
    };
    return all;
}

// WAV files store numbers with the low byte first, so the bytes are split by hand and the result
// does not depend on the machine's own byte order. put32 sends its low half first for the same
// reason.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

const std::vector<std::string>& SoundSynth::clipNames()
{
    // Effects come first and loops after them, each group in alphabetical order because the maps
    // are sorted.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [k, v] : recipes())
            n.push_back(k);
        for (const auto& [k, v] : loops())
            n.push_back(k);
        return n;
    }();
    return names;
}

bool SoundSynth::isLoop(const std::string& name) { return loops().count(name) != 0; }

// Returns interleaved left and right samples, or an empty vector for an unknown name, which wav
// passes on as an empty file image.
std::vector<std::int16_t> SoundSynth::render(const std::string& name)
{
    const Recipe* parts = nullptr;
    std::size_t frames = 0;
    bool wrap = false;
    if (const auto it = recipes().find(name); it != recipes().end()) {
        parts = &it->second;
        float end = 0.0f;
        for (const Part& p : *parts)
            end = std::max(end, p.start + p.length);
        // One-shot clips last until their latest part ends, plus 20 ms of silence.
        frames = static_cast<std::size_t>(std::ceil((end + 0.02f) * SAMPLE_RATE));
    } else if (const auto loop = loops().find(name); loop != loops().end()) {
        parts = &loop->second.parts;
        // A loop gets exactly its musical length with no padding, since extra silence would be
        // heard as a stumble at each repeat.
        frames = static_cast<std::size_t>(std::lround(loop->second.seconds * SAMPLE_RATE));
        wrap = true;
    } else {
        return {};
    }
    std::vector<float> mix(frames, 0.0f);
    // The fixed seed makes a name render to the same samples on each call, which writeAll's
    // comparison needs. The sequence runs on from one noise part to the next, so reordering parts
    // changes how the later noise sounds.
    std::uint32_t seed = 0x2545F491u;
    for (const Part& p : *parts) {
        const auto first = static_cast<std::size_t>(p.start * SAMPLE_RATE);
        const auto count = static_cast<std::size_t>(p.length * SAMPLE_RATE);
        double phase = 0.0;
        float low = 0.0f;
        // A one-shot stops at the end of the buffer, while a loop keeps going and lets the modulo
        // below place the rest at the start. A part shorter than one sample has a count of 0 and
        // skips the body, so the division by count is never reached.
        for (std::size_t i = 0; i < count && (wrap || first + i < frames); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            const float f = p.f0 + (p.f1 - p.f0) * t;
            // The phase is counted in cycles and built up sample by sample, so a sweep changes
            // pitch without a jump in the wave. Dropping the whole cycles keeps it between 0 and 1
            // and precise over long parts.
            phase += f / SAMPLE_RATE;
            phase -= std::floor(phase);
            const auto ph = static_cast<float>(phase);
            float s = 0.0f;
            switch (p.wave) {
            case Wave::SINE: s = std::sin(ph * 6.2831853f); break;
            case Wave::SQUARE: s = ph < 0.5f ? 0.6f : -0.6f; break;
            // Goes from 1 at phase 0 down to -1 at one half and back up. It starts at its peak, so
            // it needs the attack ramp below to avoid a click.
            case Wave::TRIANGLE: s = 4.0f * std::abs(ph - 0.5f) - 1.0f; break;
            case Wave::NOISE:
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits of the seed are scaled to the range from -1 to just under 1.
                s = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
                // One-pole low-pass: each sample moves `low` part of the way to the new value. A
                // tone of 1 moves it all the way and leaves the noise unfiltered, while 0.2 moves
                // it only about 9% and sounds dull.
                low += (s - low) * (0.05f + 0.95f * p.tone * p.tone);
                s = low;
                break;
            }
            // A linear rise over the first 4 ms.
            const float attack = std::min(1.0f, static_cast<float>(i) / (0.004f * SAMPLE_RATE));
            // The cubic factor brings the part to zero at its end, since the exponential alone may
            // not: a decay of 1 still leaves 37% there. It hardly acts before then, with 0.875
            // left at the midpoint. Parts are added, so overlapping ones can exceed 1 until the
            // clamp below.
            mix[(first + i) % frames] += s * p.gain * attack * std::exp(-p.decay * t) * (1.0f - t * t * t);
        }
    }
    std::vector<std::int16_t> out;
    out.reserve(frames * 2);
    for (float v : mix) {
        // Overlapping parts are clipped here and not scaled down, so raising gains in a recipe can
        // distort it. Full level is 32000, a little under the 16-bit limit.
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
        // The mono mix goes to both channels, which the channel count and byte rates written by
        // wav have to match.
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

std::vector<std::uint8_t> SoundSynth::wav(const std::string& name)
{
    const auto pcm = render(name);
    if (pcm.empty())
        return {};
    // The sample count already covers both channels, so two bytes each gives the whole data size.
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<std::uint8_t>(c));
    // The size field counts what follows it: the 44-byte header less its first 8 bytes, plus the
    // samples.
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<std::uint8_t>(c));
    // The format block is 16 bytes long: PCM, two channels, the sample rate, bytes per second, 4
    // bytes per stereo frame and 16 bits per sample. Changing the channels or the sample width
    // means changing the last three together.
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 2);
    put32(b, SAMPLE_RATE);
    put32(b, SAMPLE_RATE * 4);
    put16(b, 4);
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, dataBytes);
    for (std::int16_t s : pcm)
        put16(b, static_cast<std::uint16_t>(s));
    return b;
}

// Returns how many clips are in place, unchanged ones included, or -1 at the first file that
// cannot be written. Files written before that failure stay.
int SoundSynth::writeAll(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int n = 0;
    for (const std::string& name : clipNames()) {
        const std::string path = folder + "/" + name + ".wav";
        const auto bytes = wav(name);
        // An identical file is left untouched, so a repeated run rewrites only the clips whose
        // sound has changed.
        if (auto old = engine::Files::read(path); old && *old == bytes) {
            ++n;
            continue;
        }
        if (!engine::Files::writeAtomic(path, bytes))
            return -1;
        ++n;
    }
    return n;
}

} // namespace tools
