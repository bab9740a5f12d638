/*
 * Draws the UI's PNG pictures in code and writes them into the content folder's UI directory,
 * behind a "ui-art" command. Most shapes are small functions from a pixel centre to a colour,
 * which paint() runs over a new surface; edges are softened by turning distance into alpha. Text
 * and icons come from SDL_ttf instead, so the font engine has to be started before the digits,
 * title and emoji are drawn. Each drawing function hands its surface to save(), which writes and
 * frees it. A failed picture is remembered in the exit status but does not stop the later ones.
 */
#include "tools/UiArt.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"
#include "tools/FlagArt.h"

namespace tools {
namespace {

constexpr const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int EMOJI_STRIKE = 109; // the font's only bitmap size
constexpr int ICON_SIZE = 128;
constexpr float FROST_GRAIN = 6.0f; // pixels between the frost grain's lattice points

// One icon picture: `name` becomes the PNG's file name and `emoji` is the code point looked up in
// the colour font.
struct Icon {
    const char* name;
    char32_t emoji;
};

// Names the views load as "UI/<name>".
constexpr Icon ICONS[] = {
    {"icon_gold", 0x1FA99},    {"icon_diamond", 0x1F48E}, {"icon_star", 0x2B50},      {"icon_lock", 0x1F512},
    {"icon_settings", 0x2699}, {"icon_trophy", 0x1F3C6},  {"icon_home", 0x1F3E0},     {"icon_fireball", 0x1F525},
    {"icon_freeze", 0x2744},   {"icon_ball", 0x26BE},     {"icon_clock", 0x23F1},     {"icon_wind", 0x1F32C},
    {"icon_share", 0x1F4E4},   {"icon_gift", 0x1F381},    {"icon_video", 0x1F3AC},    {"icon_music", 0x1F3B5},
    {"icon_sound", 0x1F50A},   {"icon_pause", 0x23F8},    {"icon_hand", 0x1F446},     {"icon_can", 0x1F96B},
    {"icon_target", 0x1F3AF},  {"icon_crown", 0x1F451},   {"icon_calendar", 0x1F4C5}, {"icon_online", 0x1F310},
    {"icon_two_player", 0x1F465}, {"icon_games", 0x1F3AE}, {"icon_bomb", 0x1F4A3},    {"icon_parachute", 0x1FA82},
    {"icon_stop", 0x1F6AB},
    {"icon_check", 0x2705},    {"icon_help", 0x2753},     {"icon_shield", 0x1F6E1},   {"icon_retry", 0x1F504},
    {"icon_close", 0x2716},
    // The main menu and the stage ladder.
    {"icon_door", 0x1F6AA},    {"icon_play", 0x25B6},     {"icon_dice", 0x1F3B2},     {"icon_back", 0x2B05},
};

// Used for the countdown digits and the title; digit() draws a disc when it can't be opened.
constexpr const char* DIGIT_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

using Shader = std::function<SDL_Color(float x, float y)>; // pixel centre -> colour with coverage

// Runs `shade` once per pixel and returns a new surface that the caller owns. Shaders may capture
// locals by reference, since they are not kept after this returns.
SDL_Surface* paint(int w, int h, const Shader& shade)
{
    // RGBA32 means the bytes lie in r, g, b, a order on either endianness, which the byte writes
    // below depend on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, as SDL may pad them beyond w * 4 bytes.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            SDL_Color c = shade(x + 0.5f, y + 0.5f);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    return s;
}

// The clamp makes a channel brightened past 1 saturate at 255 instead of wrapping to a dark value.
Uint8 u8(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

// Distance outside a rounded box of size w x h with corner radius r (negative inside).
float roundedDistance(float x, float y, float w, float h, float r)
{
    // Clamping finds the nearest point of the box inset by r. Anywhere within that inset box the
    // distance is 0, so the result bottoms out at -r: for a 96 box with r = 20 the centre gives
    // -20 and the middle of a side gives 0. r must not exceed half of w or h, or clamp's bounds
    // cross.
    float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    return std::hypot(x - cx, y - cy) - r;
}

SDL_Surface* frame(int size, float radius, float edge, SDL_Color fill, SDL_Color rim, float shade)
{
    return paint(size, size, [=](float x, float y) {
        float d = roundedDistance(x, y, size, size, radius);
        // Coverage falls from 1 to 0 over the one pixel around the outline; exactly on it, d = 0
        // gives 0.5.
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        // Keep `edge` below `radius`: d never drops under -radius, so a wider rim would swallow
        // the fill.
        bool onRim = d > -edge;
        SDL_Color c = onRim ? rim : fill;
        // A soft top-to-bottom light keeps flat frames from looking pasted on.
        float k = 1.0f + shade * (0.5f - y / size);
        return SDL_Color{u8(c.r / 255.0f * k), u8(c.g / 255.0f * k), u8(c.b / 255.0f * k), u8(cover * c.a / 255.0f)};
    });
}

SDL_Surface* disc(int size)
{
    return paint(size, size, [=](float x, float y) {
        // The extra 1 pulls the circle in by a pixel, so its soft edge fits inside the surface
        // instead of being cut flat at the four sides.
        float d = std::hypot(x - size / 2.0f, y - size / 2.0f) - size / 2.0f + 1;
        return SDL_Color{255, 255, 255, u8(0.5f - d)};
    });
}

// A five-pointed star, filled or as an outline.
SDL_Surface* star(int size, bool filled)
{
    // The centre sits 4% low because an upright star reaches further up than down. At size 96 the
    // top point is at about 5.8 and the lower points at 89.1, leaving similar margins.
    const float cx = size / 2.0f, cy = size / 2.0f + size * 0.04f, outer = size * 0.48f, inner = outer * 0.45f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and turns 36 degrees a step, alternating outer
        // and inner corners.
        float a = -static_cast<float>(M_PI) / 2 + i * static_cast<float>(M_PI) / 5;
        float r = i % 2 ? inner : outer;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            // Even-odd test: each edge crossed by a ray to the right flips the answer. The first
            // comparison rejects horizontal edges, so the division never sees equal y values.
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                in = !in;
        }
        return in;
    };
    return paint(size, size, [&](float x, float y) {
        // 4x4 supersampling for smooth edges.
        int hits = 0;
        // x and y arrive as the pixel's centre, so 0.5 is taken off to reach its corner; samples
        // then lie at 0.125, 0.375, 0.625 and 0.875. Eight hits of sixteen give half coverage.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += inside(x - 0.5f + (sx + 0.5f) / 4, y - 0.5f + (sy + 0.5f) / 4);
        float cover = hits / 16.0f;
        // Both forms cover the same area; the unfilled one is a grey-brown that reaches at most
        // 60% alpha, or 153.
        if (filled)
            return SDL_Color{255, 200, 40, u8(cover)};
        return SDL_Color{120, 110, 100, u8(cover * 0.6f)};
    });
}

SDL_Surface* gauge(int w, int h)
{
    return paint(w, h, [=](float x, float y) {
        // A corner radius of half the height turns both ends into half circles.
        float d = roundedDistance(x, y, w, h, h / 2.0f);
        return SDL_Color{255, 255, 255, u8(0.5f - d)};
    });
}

// A cheap deterministic hash of a pixel, for the frost's crystals.
float grain(int x, int y)
{
    // Unsigned arithmetic wraps on overflow by definition, which keeps the hash repeatable; signed
    // overflow would be undefined.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// The grain between lattice points, eased, so crystals blur into each other instead of standing as
// squares once the overlay is stretched over a screen.
float smoothGrain(float x, float y)
{
    // floor, unlike a plain cast, also picks the lower lattice point for negative coordinates.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    const auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float fx = ease(x - static_cast<float>(x0)), fy = ease(y - static_cast<float>(y0));
    // Blend along x on the cell's upper and lower sides, then along y. Adjacent cells share their
    // corner values, so the result is continuous.
    const float top = grain(x0, y0) + (grain(x0 + 1, y0) - grain(x0, y0)) * fx;
    const float bottom = grain(x0, y0 + 1) + (grain(x0 + 1, y0 + 1) - grain(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// A full-screen overlay: clear in the middle, the colour growing towards the edges.
SDL_Surface* vignette(int size, SDL_Color c, float inner, bool frosty)
{
    return paint(size, size, [=](float x, float y) {
        float dx = (x / size - 0.5f) * 2, dy = (y / size - 0.5f) * 2;
        // A blend of square and round distance, so the clear area follows the screen's shape with
        // softened corners. The middle of a side gives 1, a corner about 1.17, which the clamp
        // below cuts to full strength.
        float d = std::max(std::abs(dx), std::abs(dy)) * 0.6f + std::hypot(dx, dy) * 0.4f;
        // Nothing is drawn up to `inner`. With inner 0.35, d = 0.675 gives 0.5, and squaring makes
        // that 0.25 for a gentler start.
        float a = std::clamp((d - inner) / (1.0f - inner), 0.0f, 1.0f);
        a = a * a;
        if (frosty) {
            // Crystals: a soft grain a few pixels across, denser near the edges.
            const float g = smoothGrain(x / FROST_GRAIN, y / FROST_GRAIN);
            // The grain scales alpha by 0.75 to 1.25. As it multiplies rather than adds, the clear
            // middle stays clear.
            a = std::clamp(a * (0.75f + 0.5f * g), 0.0f, 1.0f);
        }
        return SDL_Color{c.r, c.g, c.b, u8(a * c.a / 255.0f)};
    });
}

// A pill with an arrow at one end (the wind box). `plain` draws the arrow and rim white, for a
// colour-vision palette to tint.
SDL_Surface* windArrow(int w, int h, bool right, bool plain = false)
{
    const SDL_Color edge = plain ? SDL_Color{255, 255, 255, 255} : SDL_Color{120, 200, 255, 255};
    return paint(w, h, [=](float x, float y) {
        // The left arrow is the right one with x mirrored, so the geometry below deals only with a
        // head at the right.
        float px = right ? x : w - x;
        // At 220 x 72 the pill ends at 176.8 while the head starts at 151.6, so the head overlaps
        // the round end and leaves no gap.
        float d = roundedDistance(px, y, w - h * 0.6f, h, h / 2.0f);
        // The arrow head: a triangle past the pill's end.
        float tip = w - 2.0f, base = w - h * 0.95f;
        // Half the head's height at this column: h / 2 at the base, shrinking evenly to 0 at the
        // tip.
        float half = (tip - px) / (tip - base) * h * 0.5f;
        bool head = px >= base && px <= tip && std::abs(y - h / 2.0f) <= half;
        float cover = head ? 1.0f : std::clamp(0.5f - d, 0.0f, 1.0f);
        // The head is excluded because it is drawn wholly in the edge colour. Pixels outside the
        // pill also count as rim, but their coverage fades to 0.
        bool rim = !head && d > -3.0f;
        SDL_Color c = head || rim ? edge : SDL_Color{20, 40, 70, 200};
        return SDL_Color{c.r, c.g, c.b, u8(cover * c.a / 255.0f)};
    });
}

// A diamond standing on its point: the second side's mark beside the first side's disc.
SDL_Surface* diamond(int size)
{
    return paint(size, size, [=](float x, float y) {
        // |dx| + |dy| times 0.7071 (one over root two) is the distance measured square to a
        // slanted side, so the soft edge is one pixel wide there. At size 64 the points reach
        // about 31.7 from the centre, just inside the picture.
        float d = (std::abs(x - size / 2.0f) + std::abs(y - size / 2.0f)) * 0.7071f - size * 0.35f;
        return SDL_Color{255, 255, 255, u8(0.5f - d)};
    });
}

// A round button with a light rim (items, pause, share).
SDL_Surface* roundButton(int size, SDL_Color fill, SDL_Color rim)
{
    return paint(size, size, [=](float x, float y) {
        // The circle is inset by a pixel as in disc(); the rim is then the outer 6 pixels or so.
        float r = size / 2.0f, d = std::hypot(x - r, y - r) - r + 1;
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        SDL_Color c = d > -6 ? rim : fill;
        float k = 1.0f + 0.3f * (0.5f - y / size);
        return SDL_Color{u8(c.r / 255.0f * k), u8(c.g / 255.0f * k), u8(c.b / 255.0f * k), u8(cover * c.a / 255.0f)};
    });
}

// The star stamped onto a result: filled gold with a dark orange rim.
SDL_Surface* stampStar(int size)
{
    SDL_Surface* rim = star(size, true);
    const float k = 0.82f;
    SDL_Surface* core = star(static_cast<int>(size * k), true);
    auto* pr = static_cast<Uint8*>(rim->pixels);
    for (int y = 0; y < rim->h; ++y)
        for (int x = 0; x < rim->w; ++x) {
            // Only the colour bytes are replaced. Alpha keeps the star's shape and its smooth
            // edge.
            Uint8* p = pr + y * rim->pitch + x * 4;
            p[0] = 215; p[1] = 110; p[2] = 20;
        }
    // star() lowers its centre in proportion to its size, so a smaller star centred by its box
    // would sit too high. At 160 the core is 131 wide and goes to (14, 16); the 2 pixel nudge puts
    // its centre at about 86.7 against the rim's 86.4.
    SDL_Rect dst{(size - core->w) / 2, (size - core->h) / 2 + size / 60, core->w, core->h};
    // Blending leaves the rim visible where the core is transparent.
    SDL_SetSurfaceBlendMode(core, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(core, nullptr, rim, &dst);
    SDL_FreeSurface(core);
    return rim;
}

// The endless sign: a white lemniscate with a dark edge, readable on the HUD's dark boxes.
SDL_Surface* infinity(int size)
{
    constexpr int SAMPLES = 400;
    float px[SAMPLES], py[SAMPLES];
    for (int i = 0; i < SAMPLES; ++i) {
        // The parameter runs once round the figure eight, with d from 1 to 2. At t = 0 the point
        // is the right-hand tip, 0.42 of the size from the centre. At size 128, 400 samples lie
        // less than a pixel apart, so the stroke shows no beads.
        float t = i * 2.0f * static_cast<float>(M_PI) / SAMPLES, d = 1.0f + std::sin(t) * std::sin(t);
        px[i] = size / 2.0f + size * 0.42f * std::cos(t) / d;
        py[i] = size / 2.0f + size * 0.42f * std::sin(t) * std::cos(t) / d;
    }
    const float width = size * 0.07f;
    return paint(size, size, [&](float x, float y) {
        float best = 1e9f;
        // Every pixel is measured against every sample, so the cost grows with the square of the
        // size: about 6.5 million distances at 128.
        for (int i = 0; i < SAMPLES; ++i)
            best = std::min(best, std::hypot(x - px[i], y - py[i]));
        // `width` is half the stroke. At size 128 it is 8.96: white up to 7.46 from the curve,
        // dark beyond that, and fading out between 10.46 and 11.46.
        float cover = std::clamp(width + 2.5f - best, 0.0f, 1.0f);
        bool edge = best > width - 1.5f;
        Uint8 v = edge ? 60 : 255;
        return SDL_Color{v, v, v, u8(cover)};
    });
}

// A big countdown digit, white with an orange outline.
SDL_Surface* digit(const char* text, int size)
{
    TTF_Font* font = TTF_OpenFont(DIGIT_FONT, size);
    // The outline is a setting of the font object, so a second handle lets the plain and the
    // outlined text be drawn side by side.
    TTF_Font* outline = TTF_OpenFont(DIGIT_FONT, size);
    if (!font || !outline) {
        if (font) TTF_CloseFont(font);
        if (outline) TTF_CloseFont(outline);
        return disc(size);
    }
    TTF_SetFontOutline(outline, size / 18);
    SDL_Surface* back = TTF_RenderUTF8_Blended(outline, text, SDL_Color{230, 110, 20, 255});
    SDL_Surface* front = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, back->w, back->h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(out, nullptr, 0);
    // A straight copy keeps the outline's own alpha; blending onto the empty surface would darken
    // its soft edge.
    SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(back, nullptr, out, nullptr);
    // The outlined text is larger by the outline's width on each side, so the white text moves in
    // by that much: 11 pixels at size 200.
    SDL_Rect dst{size / 18, size / 18, front->w, front->h};
    SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(front, nullptr, out, &dst);
    SDL_FreeSurface(back);
    SDL_FreeSurface(front);
    TTF_CloseFont(font);
    TTF_CloseFont(outline);
    return out;
}

// A soft ring of light round a level button (the next level to play), or a thin sharp one (the
// keyboard's cursor).
SDL_Surface* ring(int size, SDL_Color c, float radius, float width)
{
    return paint(size, size, [=](float x, float y) {
        // Distance as a fraction of half the picture, so `radius` and `width` don't depend on its
        // size. Radius 0.78 with width 0.22 is brightest at 0.78 and fades to nothing at 0.56 and
        // 1.0, just reaching the sides.
        const float r = std::hypot(x - size / 2.0f, y - size / 2.0f) / (size / 2.0f);
        const float a = std::clamp(1.0f - std::abs(r - radius) / width, 0.0f, 1.0f);
        return SDL_Color{c.r, c.g, c.b, u8(a * a * c.a / 255.0f)};
    });
}

SDL_Color mixColor(SDL_Color a, SDL_Color b, float t)
{
    // Callers may pass t outside 0 to 1: menuSky's y * 1.1 passes 1 near the foot and simply holds
    // the second colour.
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return SDL_Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The menu's sky: a gradient with a few soft clouds and rolling hills at the foot.
SDL_Surface* menuSky(int w, int h)
{
    // Centre and radii of an ellipse, as fractions of the picture's width and height.
    struct Cloud {
        float x, y, rx, ry;
    };
    const Cloud clouds[] = {{0.18f, 0.16f, 0.16f, 0.035f}, {0.28f, 0.14f, 0.12f, 0.03f}, {0.78f, 0.27f, 0.18f, 0.035f},
                            {0.86f, 0.25f, 0.1f, 0.03f},   {0.35f, 0.55f, 0.2f, 0.03f},  {0.72f, 0.62f, 0.13f, 0.025f}};
    return paint(w, h, [=](float px, float py) {
        const float x = px / w, y = py / h;
        SDL_Color c = mixColor({74, 152, 232, 255}, {178, 226, 252, 255}, y * 1.1f);
        float cloud = 0.0f;
        for (const Cloud& k : clouds) {
            // Scaled so that 1 lies on the ellipse; a cloud is at full strength up to 0.3 and gone
            // at 1.3. Taking the maximum lets overlapping clouds merge without a brighter patch.
            const float d = std::hypot((x - k.x) / k.rx, (y - k.y) / k.ry);
            cloud = std::max(cloud, std::clamp(1.3f - d, 0.0f, 1.0f));
        }
        c = mixColor(c, {255, 255, 255, 255}, cloud * 0.85f);
        // Two hills, the far one paler.
        const float far = 0.8f - 0.035f * std::sin(x * 5.5f + 1.0f);
        // y grows downwards, so a larger value is a lower ridge. This one stays between 0.84 and
        // 0.90, below the far ridge's 0.765 to 0.835, and is painted later so that it covers the
        // far hill.
        const float near = 0.87f - 0.03f * std::sin(x * 8.0f + 2.5f);
        if (y > far)
            c = mixColor({120, 200, 110, 255}, {95, 175, 90, 255}, (y - far) * 6.0f);
        if (y > near)
            c = mixColor({80, 170, 70, 255}, {50, 130, 50, 255}, (y - near) * 5.0f);
        return c;
    });
}

// The ladder's backdrop: a deeper sky fading down, with a faint diagonal weave.
SDL_Surface* ladderSky(int w, int h)
{
    return paint(w, h, [=](float px, float py) {
        const float y = py / h;
        SDL_Color c = mixColor({52, 92, 180, 255}, {104, 186, 236, 255}, y);
        // px + py is constant along a diagonal, and the integer division cuts it into bands 18
        // wide: a sum of 17 falls in the lighter band 0, 18 in the plain band 1.
        const bool weave = (static_cast<int>(px + py) / 18) % 2 == 0;
        return weave ? mixColor(c, {255, 255, 255, 255}, 0.04f) : c;
    });
}

// Returns null when the glyph can't be drawn or converted; save() reports that as a failed
// picture.
SDL_Surface* emojiIcon(TTF_Font* font, char32_t cp)
{
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!glyph)
        return nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyph);
    if (!src)
        return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ICON_SIZE, ICON_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(out, nullptr, 0);
    // The smaller ratio fits the whole glyph and keeps its proportions: a 256 x 128 glyph gets
    // scale 0.5 and lands as 128 x 64, 32 pixels down.
    float scale = std::min(static_cast<float>(ICON_SIZE) / src->w, static_cast<float>(ICON_SIZE) / src->h);
    SDL_Rect dst{0, 0, static_cast<int>(src->w * scale), static_cast<int>(src->h * scale)};
    dst.x = (ICON_SIZE - dst.w) / 2;
    dst.y = (ICON_SIZE - dst.h) / 2;
    // Copies the glyph's alpha as it is instead of blending it into the empty picture.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(src, nullptr, out, &dst);
    SDL_FreeSurface(src);
    return out;
}

// Takes ownership of `s` and frees it whether or not the write succeeds, so callers must not use
// it afterwards. Null is allowed and counts as a failure.
bool save(SDL_Surface* s, const std::filesystem::path& path)
{
    if (!s) {
        std::fprintf(stderr, "ui-art: could not draw %s\n", path.filename().c_str());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "ui-art: could not write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace

// Returns 0 when all went well and 1 otherwise, which the command passes on as its result.
int writeUiArt(const std::string& contentDir)
{
    const std::filesystem::path dir = std::filesystem::path(contentDir) / "UI";
    std::error_code ec;
    // With an error code this reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "ui-art: can not create %s\n", dir.c_str());
        return 1;
    }
    // `&=` evaluates its right side even when ok is already false, so later pictures are still
    // drawn after a failure; && would skip them.
    bool ok = true;
    // The border constant is the corner radius, so each rounded corner fits in a square of that
    // many pixels.
    ok &= save(frame(96, PANEL_BORDER, 5, {250, 243, 225, 255}, {215, 140, 50, 255}, 0.06f), dir / "panel.png");
    ok &= save(frame(64, BUTTON_BORDER, 3, {255, 255, 255, 255}, {225, 225, 225, 255}, 0.25f), dir / "button.png");
    ok &= save(disc(64), dir / "circle.png");
    ok &= save(gauge(128, 24), dir / "gauge.png");
    ok &= save(star(96, true), dir / "star_on.png");
    ok &= save(star(96, false), dir / "star_off.png");
    // The HUD and the result and continue popups.
    ok &= save(frame(64, HUD_BORDER, 3, {20, 30, 50, 190}, {255, 255, 255, 120}, 0.0f), dir / "hud_box.png");
    ok &= save(frame(64, HUD_BORDER, 4, {90, 20, 30, 210}, {255, 90, 80, 255}, 0.0f), dir / "hud_box_hard.png");
    // The fill has zero alpha, so only the 6 pixel rim shows.
    ok &= save(frame(64, HUD_BORDER, 6, {0, 0, 0, 0}, {255, 210, 60, 255}, 0.0f), dir / "hud_turn.png");
    ok &= save(frame(96, RIBBON_BORDER, 5, {235, 120, 35, 255}, {180, 70, 15, 255}, 0.3f), dir / "ribbon.png");
    ok &= save(windArrow(220, 72, true), dir / "wind_right.png");
    ok &= save(windArrow(220, 72, false), dir / "wind_left.png");
    ok &= save(windArrow(220, 72, true, true), dir / "wind_right_plain.png");
    ok &= save(windArrow(220, 72, false, true), dir / "wind_left_plain.png");
    ok &= save(diamond(64), dir / "mark_diamond.png");
    ok &= save(roundButton(128, {40, 60, 95, 230}, {235, 235, 245, 255}), dir / "item_button.png");
    // Large enough that a phone's screen stretches it little: drawn at 256 it showed as blocks.
    ok &= save(vignette(FROST_SIZE, {200, 235, 255, 255}, 0.35f, true), dir / "frost.png");
    ok &= save(vignette(256, {255, 40, 30, 230}, 0.55f, false), dir / "alert.png");
    ok &= save(stampStar(160), dir / "star_stamp.png");
    ok &= save(infinity(128), dir / "icon_infinity.png");

    // TTF_Init is skipped if the engine is already running. It must come before digit(), which
    // opens fonts; the pictures above need none, so they are on disk even if this fails.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "ui-art: font engine: %s\n", TTF_GetError());
        return 1;
    }
    ok &= save(digit("3", 200), dir / "count_3.png");
    ok &= save(digit("2", 200), dir / "count_2.png");
    ok &= save(digit("1", 200), dir / "count_1.png");
    ok &= save(digit("LOB TOSS", 150), dir / "title.png");
    // The main menu and the stage ladder.
    ok &= save(roundButton(128, {255, 255, 255, 255}, {205, 210, 222, 255}), dir / "circle_button.png");
    ok &= save(roundButton(128, {255, 246, 226, 255}, {236, 132, 44, 255}), dir / "stage_open.png");
    ok &= save(roundButton(128, {206, 206, 212, 255}, {150, 152, 164, 255}), dir / "stage_lock.png");
    ok &= save(ring(192, {255, 226, 90, 255}, 0.78f, 0.22f), dir / "stage_ring.png");
    ok &= save(ring(160, {255, 255, 255, 255}, 0.9f, 0.07f), dir / "stage_focus.png");
    ok &= save(menuSky(360, 640), dir / "menu_bg.png");
    ok &= save(ladderSky(360, 640), dir / "ladder_bg.png");
    TTF_Font* emoji = TTF_OpenFont(EMOJI_FONT, EMOJI_STRIKE);
    if (!emoji) {
        // Without the colour font the icons fall back to plain discs, so views still show something.
        std::fprintf(stderr, "ui-art: %s missing (%s); icons drawn as discs\n", EMOJI_FONT, TTF_GetError());
        // Drawing discs is not itself a failure: the status here depends only on the pictures
        // being drawn and written.
        for (const Icon& icon : ICONS)
            ok &= save(disc(ICON_SIZE), dir / (std::string(icon.name) + ".png"));
        return ok ? 0 : 1;
    }
    for (const Icon& icon : ICONS) {
        // A code point the font lacks gets a disc, so one absent emoji does not fail the run.
        SDL_Surface* s = TTF_GlyphIsProvided32(emoji, icon.emoji) ? emojiIcon(emoji, icon.emoji) : disc(ICON_SIZE);
        ok &= save(s, dir / (std::string(icon.name) + ".png"));
    }
    TTF_CloseFont(emoji);
    ok &= writeFlags(contentDir);
    return ok ? 0 : 1;
}

namespace {
engine::CommandAction define(CLI::App& parser)
{
    // The parser fills this string after define() has returned. The action's copy of the shared
    // pointer keeps it alive until then.
    auto dir = std::make_shared<std::string>();
    parser.footer("Writes CONTENT_DIR/UI/*.png (frames, shapes, icons).");
    parser.add_option("dir", *dir, "the content folder")->required()->type_name("CONTENT_DIR");
    return [dir] { return writeUiArt(*dir); };
}

// Constructed during static initialisation, so the command is registered without a call from
// elsewhere.
const engine::CommandRegistration registration({"ui-art", "draw the generated UI pictures into a content folder", define});
} // namespace

} // namespace tools
