/*
 * Measures how far two pictures are apart and turns the answer into an exit status for the
 * picture-diff command. Both files are read into tightly packed RGBA bytes, compared channel by
 * channel, and the figures are held against the limits from the command line. Reading and
 * comparing stand apart from the command, so other code can call them on their own. Status 0 means
 * within the limits, 1 too different or of another size, 2 a picture that could not be read.
 */
#include "tools/PictureDiff.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"

namespace tools {

// Both buffers must hold exactly width * height * 4 bytes; otherwise sameSize is false and the
// other figures stay as they were initialised. Negative sides count as zero.
PictureDifference comparePictures(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                                  int height, int threshold)
{
    PictureDifference d;
    const std::size_t n = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
    d.sameSize = a.size() == n * 4 && b.size() == n * 4;
    if (!d.sameSize)
        return d;
    d.pixels = static_cast<long long>(n);
    long long sum = 0;
    for (std::size_t p = 0; p < n; ++p) {
        // A pixel is judged by its worst channel, while the mean takes in all four. Differences of
        // 3, 10, 0 and 0 at threshold 8 give a worst of 10, one pixel over, and 13 added to the
        // sum.
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int delta = std::abs(int{a[p * 4 + c]} - int{b[p * 4 + c]});
            worst = std::max(worst, delta);
            sum += delta;
        }
        d.max = std::max(d.max, worst);
        // Strictly above: a difference equal to the threshold does not count.
        d.over += worst > threshold;
    }
    // Averaged over channels, not pixels; an empty picture gives 0 instead of dividing by zero.
    d.mean = n ? static_cast<double>(sum) / static_cast<double>(n * 4) : 0.0;
    return d;
}

// The outputs are written only once loading and conversion have both succeeded; why may be null.
bool readPicture(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* why)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (why)
            *why = IMG_GetError();
        return false;
    }
    // RGBA32 puts the bytes in the order R, G, B, A on either endianness, so files of different
    // formats compare alike. The conversion makes a new surface, so the loaded one can go at once,
    // even when this fails.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        if (why)
            *why = SDL_GetError();
        return false;
    }
    width = s->w;
    height = s->h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because pitch may be larger than width * 4, and the
        // padding must not reach the packed buffer.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + width * 4, rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

namespace {

// The default limits are the largest values possible, so without options a difference in content
// is printed but does not fail.
struct DiffOptions {
    std::string a, b;
    int threshold = 8;
    int maxAllowed = 255;
    double meanAllowed = 255.0;
    double overAllowed = 100.0; // per cent of the pixels
};

int diff(const DiffOptions& o)
{
    std::vector<std::uint8_t> a, b;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    std::string why;
    // The second picture is not read when the first fails, so why holds the reason of the one that
    // failed.
    if (!readPicture(o.a, a, wa, ha, &why) || !readPicture(o.b, b, wb, hb, &why)) {
        std::fprintf(stderr, "lobtoss picture-diff: %s\n", why.c_str());
        return 2;
    }
    // Checked here because comparePictures takes a single size: 2x8 and 4x4 have equally long
    // buffers and would pass its length test.
    if (wa != wb || ha != hb) {
        std::printf("%s: %dx%d against %dx%d\n", o.b.c_str(), wa, ha, wb, hb);
        return 1;
    }
    const PictureDifference d = comparePictures(a, b, wa, ha, o.threshold);
    // A share in per cent: 50 pixels of 1000 give 5.
    const double overShare = d.pixels ? 100.0 * static_cast<double>(d.over) / static_cast<double>(d.pixels) : 0.0;
    std::printf("%s: max %d, mean %.4f, %lld pixels (%.3f%%) more than %d apart\n", o.b.c_str(), d.max, d.mean, d.over,
                overShare, o.threshold);
    // Limits are inclusive, and all three must hold.
    return d.max <= o.maxAllowed && d.mean <= o.meanAllowed && overShare <= o.overAllowed ? 0 : 1;
}

engine::CommandAction define(CLI::App& parser)
{
    // Shared because parsing fills the options after this function has returned; the action's copy
    // of the pointer keeps them alive until it runs.
    auto o = std::make_shared<DiffOptions>();
    parser.footer("Prints how far picture B is from picture A: the largest channel difference, the mean one and "
                  "how many pixels differ by more than --threshold. Exit status 1 when past a given limit or of "
                  "another size.");
    parser.add_option("a", o->a, "the first picture")->required()->type_name("A.png");
    parser.add_option("b", o->b, "the second picture")->required()->type_name("B.png");
    parser.add_option("--threshold", o->threshold, "a pixel counts as different past this channel difference")
        ->check(CLI::Range(0, 255));
    parser.add_option("--max", o->maxAllowed, "fail past this largest channel difference")->check(CLI::Range(0, 255));
    parser.add_option("--mean", o->meanAllowed, "fail past this mean channel difference")->check(CLI::Range(0.0, 255.0));
    parser.add_option("--over", o->overAllowed, "fail when more than this per cent of pixels differ past the threshold")
        ->check(CLI::Range(0.0, 100.0));
    return [o] { return diff(*o); };
}

const engine::CommandRegistration reg({"picture-diff", "compare two pictures pixel by pixel", define});

} // namespace
} // namespace tools
