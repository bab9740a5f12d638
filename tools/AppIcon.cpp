// `lobtoss app-icon DIR`: the desktop's icon for the game, as PNGs of the usual sizes and as SVG,
// from one list of shapes (so the sizes never drift apart). A build step; the bytes never vary.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"

namespace {

// Channels run from 0 to 1, and the colour is not multiplied by alpha.
struct Colour {
    float r, g, b, a;
};

// In a unit square, y down. A ring is a circle's outline `width` wide.
struct Shape {
    // Shapes are initialised by position, so reordering these fields changes what each value in
    // the list means.
    enum Kind { ROUNDED, CIRCLE, RING } kind;
    float x, y, w, h; // ROUNDED: the box; CIRCLE, RING: centre x, y and radius w (h: a ring's width)
    float radius;     // ROUNDED: corner radius
    Colour top, bottom; // fill, top to bottom (the same for a flat one)
    // Both clip flags are honoured twice, by a test per sample in writePng and by a clip path in
    // svg, so a new flag needs both.
    bool inBall = false;  // drawn inside the ball only (its seams)
    bool inTile = false;  // drawn inside the rounded tile only (the ground)
};

// Takes 0xRRGGBB: 0x3D8FD6 has red 0x3D = 61, which becomes 61 / 255, about 0.24.
constexpr Colour rgb(unsigned hex, float a = 1.0f)
{
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}

// The tile and the ball are named apart from the list because they also serve as clip outlines for
// other shapes.
const Shape TILE{Shape::ROUNDED, 0.04f, 0.04f, 0.92f, 0.92f, 0.2f, rgb(0x3D8FD6), rgb(0xA8DAF2)};
const Shape BALL{Shape::CIRCLE, 0.33f, 0.36f, 0.14f, 0, 0, rgb(0xFFFFFF), rgb(0xE4E4E4)};

// A ball lobbed over a stack of three cans, its path dotted behind it.
const std::vector<Shape>& shapes()
{
    // List order is painting order, back to front: later shapes cover earlier ones. The list is
    // built once, on the first call.
    static const std::vector<Shape> list = [] {
        std::vector<Shape> s;
        s.push_back(TILE);
        Shape ground{Shape::ROUNDED, 0.0f, 0.74f, 1.0f, 0.3f, 0.0f, rgb(0x5FB24A), rgb(0x3F8A33)};
        // The ground box is wider than the tile and reaches down to 1.04, while the tile ends at
        // 0.96. The clip gives it the tile's edges and round corners.
        ground.inTile = true;
        s.push_back(ground);
        // The lower cans end at 0.52 + 0.21 = 0.73, just above the ground at 0.74. The upper one
        // ends at 0.52, where they begin, and is centred at 0.70 over the gap between them. Each
        // can is followed by its band, which must be painted after it.
        for (const auto& [x, y] : {std::pair{0.55f, 0.52f}, std::pair{0.71f, 0.52f}, std::pair{0.63f, 0.31f}}) {
            s.push_back({Shape::ROUNDED, x, y, 0.14f, 0.21f, 0.03f, rgb(0xE0483C), rgb(0xB8322A)});
            s.push_back({Shape::ROUNDED, x, y + 0.075f, 0.14f, 0.06f, 0.0f, rgb(0xF4F4F4), rgb(0xF4F4F4)});
        }
        // The dots grow towards the ball, from radius 0.022 to 0.034.
        for (const auto& [x, y, r] : {std::tuple{0.11f, 0.70f, 0.022f}, std::tuple{0.14f, 0.59f, 0.028f},
                                      std::tuple{0.19f, 0.49f, 0.034f}})
            s.push_back({Shape::CIRCLE, x, y, r, 0, 0, rgb(0xFFFFFF, 0.8f), rgb(0xFFFFFF, 0.8f)});
        s.push_back(BALL);
        for (float side : {-1.0f, 1.0f}) {
            // Each ring is centred 0.19 to the side, outside the ball's radius of 0.14, and its
            // near edge comes within 0.19 - 0.135 = 0.055 of the ball's centre. Clipped to the
            // ball, only that curved piece is left.
            Shape seam{Shape::RING, BALL.x + side * 0.19f, BALL.y, 0.135f, 0.018f, 0, rgb(0xD23A30), rgb(0xD23A30)};
            seam.inBall = true;
            s.push_back(seam);
        }
        return s;
    }();
    return list;
}

bool inside(const Shape& s, float x, float y)
{
    switch (s.kind) {
    case Shape::ROUNDED: {
        // The nearest point of the box shrunk by the radius. Only in the corners can the distance
        // to it exceed the radius: for the tile, (0.05, 0.05) clamps to (0.24, 0.24), about 0.27
        // away and over 0.2, so it is outside. The radius must not exceed half the width or
        // height, or the clamp bounds cross.
        const float cx = std::clamp(x, s.x + s.radius, s.x + s.w - s.radius);
        const float cy = std::clamp(y, s.y + s.radius, s.y + s.h - s.radius);
        return x >= s.x && x <= s.x + s.w && y >= s.y && y <= s.y + s.h && std::hypot(x - cx, y - cy) <= s.radius;
    }
    case Shape::CIRCLE: return std::hypot(x - s.x, y - s.y) <= s.w;
    // The width lies half on each side of the radius, as an SVG stroke does: a seam covers 0.126
    // to 0.144.
    case Shape::RING: return std::abs(std::hypot(x - s.x, y - s.y) - s.w) <= s.h / 2;
    }
    return false;
}

Colour fill(const Shape& s, float y)
{
    // A circle's y is its centre, so its gradient starts one radius higher and spans the diameter.
    // The ball runs from 0.22 to 0.50 and is halfway at 0.36. The SVG gradients span the same box.
    const float top = s.kind == Shape::ROUNDED ? s.y : s.y - s.w;
    const float height = s.kind == Shape::ROUNDED ? s.h : 2 * s.w;
    const float t = std::clamp((y - top) / height, 0.0f, 1.0f);
    return {s.top.r + (s.bottom.r - s.top.r) * t, s.top.g + (s.bottom.g - s.top.g) * t,
            s.top.b + (s.bottom.b - s.top.b) * t, s.top.a + (s.bottom.a - s.top.a) * t};
}

// Straight alpha over straight alpha.
Colour over(Colour under, Colour c)
{
    // A dot of alpha 0.8 over the opaque tile gives 0.8 + 1 * 0.2 = 1, with colour 0.8 of the
    // dot's and 0.2 of the tile's.
    const float a = c.a + under.a * (1 - c.a);
    // Two fully transparent colours would otherwise divide by zero below.
    if (a <= 0)
        return {0, 0, 0, 0};
    const auto mix = [&](float top, float bottom) { return (top * c.a + bottom * under.a * (1 - c.a)) / a; };
    return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), a};
}

bool writePng(int size, const std::string& path)
{
    constexpr int SAMPLES = 4; // 4 × 4 per pixel for smooth edges
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform, which the byte writes
    // below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    for (int py = 0; py < size; ++py) {
        // Rows are stepped by pitch, as SDL may pad them beyond size * 4 bytes.
        auto* row = static_cast<Uint8*>(surface->pixels) + py * surface->pitch;
        for (int px = 0; px < size; ++px) {
            float sum[4] = {};
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid in the pixel, at 0.125, 0.375,
                    // 0.625 and 0.875, then scale to the unit square.
                    const float x = (px + (sx + 0.5f) / SAMPLES) / size, y = (py + (sy + 0.5f) / SAMPLES) / size;
                    Colour c{0, 0, 0, 0};
                    for (const Shape& s : shapes())
                        if (inside(s, x, y) && (!s.inBall || inside(BALL, x, y)) && (!s.inTile || inside(TILE, x, y)))
                            c = over(c, fill(s, y));
                    // Premultiplied while averaging, so transparent samples add no colour.
                    sum[0] += c.r * c.a, sum[1] += c.g * c.a, sum[2] += c.b * c.a, sum[3] += c.a;
                }
            const float a = sum[3] / (SAMPLES * SAMPLES);
            const auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Dividing by the summed alpha takes the premultiplication out again. With 8 of 16
            // samples opaque red, red is 8 / 8, still full, while alpha is 8 / 16, stored as 128.
            for (int k = 0; k < 3; ++k)
                row[px * 4 + k] = sum[3] > 0 ? u8(sum[k] / sum[3]) : 0;
            row[px * 4 + 3] = u8(a);
        }
    }
    // The result is kept so that the surface is freed on failure too.
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

std::string svg()
{
    std::ostringstream o;
    o.setf(std::ios::fixed);
    // One decimal for every number, opacities included: 0.04 * 256 = 10.24 is written as 10.2, and
    // an opacity finer than a tenth would be rounded.
    o.precision(1);
    const auto hex = [](Colour c) {
        // Room for "#rrggbb" and the terminator, which holds as long as channels stay within 0 to
        // 1.
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                      static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
        return std::string(buf);
    };
    const float u = 256; // the SVG's own units: a 256 square
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n<defs>\n";
    o << "<clipPath id=\"tile\"><rect x=\"" << TILE.x * u << "\" y=\"" << TILE.y * u << "\" width=\"" << TILE.w * u
      << "\" height=\"" << TILE.h * u << "\" rx=\"" << TILE.radius * u << "\"/></clipPath>\n";
    o << "<clipPath id=\"ball\"><circle cx=\"" << BALL.x * u << "\" cy=\"" << BALL.y * u << "\" r=\"" << BALL.w * u
      << "\"/></clipPath>\n";
    int n = 0;
    for (const Shape& s : shapes())
        o << "<linearGradient id=\"g" << n++ << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\""
          << hex(s.top) << "\" stop-opacity=\"" << s.top.a << "\"/><stop offset=\"1\" stop-color=\"" << hex(s.bottom)
          << "\" stop-opacity=\"" << s.bottom.a << "\"/></linearGradient>\n";
    o << "</defs>\n";
    // Gradients are matched to shapes by position alone, so this loop must walk the same list in
    // the same order as the one above.
    n = 0;
    for (const Shape& s : shapes()) {
        const std::string clip = s.inBall ? " clip-path=\"url(#ball)\"" : s.inTile ? " clip-path=\"url(#tile)\"" : "";
        const std::string paint = "url(#g" + std::to_string(n++) + ")";
        // A ring's stroke takes its top colour only, without gradient or alpha, so rings need to
        // be flat and opaque to match the PNGs.
        if (s.kind == Shape::ROUNDED)
            o << "<rect x=\"" << s.x * u << "\" y=\"" << s.y * u << "\" width=\"" << s.w * u << "\" height=\"" << s.h * u
              << "\" rx=\"" << s.radius * u << "\" fill=\"" << paint << "\"" << clip << "/>\n";
        else if (s.kind == Shape::CIRCLE)
            o << "<circle cx=\"" << s.x * u << "\" cy=\"" << s.y * u << "\" r=\"" << s.w * u << "\" fill=\"" << paint
              << "\"" << clip << "/>\n";
        else
            o << "<circle cx=\"" << s.x * u << "\" cy=\"" << s.y * u << "\" r=\"" << s.w * u << "\" fill=\"none\" stroke=\""
              << hex(s.top) << "\" stroke-width=\"" << s.h * u << "\"" << clip << "/>\n";
    }
    o << "</svg>\n";
    return o.str();
}

int appIcon(const std::string& dir)
{
    namespace fs = std::filesystem;
    for (int size : {48, 64, 128, 256}) {
        const fs::path folder = fs::path(dir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(folder);
        // The first failure ends the run with status 1. Sizes already written stay, and the SVG is
        // not reached.
        if (!writePng(size, (folder / "lobtoss.png").string())) {
            std::fprintf(stderr, "lobtoss app-icon: cannot write %s: %s\n", folder.c_str(), SDL_GetError());
            return 1;
        }
    }
    const fs::path scalable = fs::path(dir) / "scalable" / "apps";
    fs::create_directories(scalable);
    std::ofstream(scalable / "lobtoss.svg") << svg();
    return 0;
}

engine::CommandAction define(CLI::App& parser)
{
    // The parser fills this string after define has returned, and the action reads it later still.
    // The action's copy of the pointer keeps it alive.
    auto dir = std::make_shared<std::string>();
    parser.footer("Writes DIR/<N>x<N>/apps/lobtoss.png for N = 48, 64, 128, 256 and DIR/scalable/apps/lobtoss.svg, "
                  "the layout of an icon theme (share/icons/hicolor).");
    parser.add_option("dir", *dir, "the folder to write into")->required()->check(engine::notAnOption)->type_name("DIR");
    return [dir] { return appIcon(*dir); };
}

const engine::CommandRegistration reg({"app-icon", "draw the desktop icon of the game in its sizes (build step)", define});

} // namespace
