/*
 * Rasterises a UI draw list on the CPU into an RGBA32 surface. createTarget makes the surface,
 * render blends the commands onto it in list order, so later quads cover earlier ones, and savePng
 * writes the result out. For each quad, render clips to whole pixels, maps every pixel centre back
 * to texture coordinates and reads a texel through fetch or sample. No state is kept between
 * calls.
 */
#include "engine/ui/SoftwareUIRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Texel {
    float r, g, b, a;
};

// Clamps to the edge, so the neighbours sample asks for outside the texture repeat the border
// texel. Reads four bytes per pixel in R, G, B, A order, which holds for RGBA32 surfaces.
Texel fetch(const SDL_Surface* s, int x, int y)
{
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Texel sample(const SDL_Surface* s, float u, float v)
{
    // Texel centres lie at half coordinates: u = 0.5 on a 4 wide texture gives x = 1.5, an even
    // mix of texels 1 and 2. At u = 0, x is -0.5 and must floor to -1; a plain cast would give 0
    // and a negative weight.
    float x = u * s->w - 0.5f, y = v * s->h - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Texel a = fetch(s, x0, y0), b = fetch(s, x0 + 1, y0), c = fetch(s, x0, y0 + 1), d = fetch(s, x0 + 1, y0 + 1);
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    // Blend colour weighted by alpha so transparent texels do not darken the edges.
    float wa = (1 - fx) * (1 - fy) * a.a, wb = fx * (1 - fy) * b.a, wc = (1 - fx) * fy * c.a, wd = fx * fy * d.a;
    float alpha = mix(mix(a.a, b.a, fx), mix(c.a, d.a, fx), fy);
    float w = wa + wb + wc + wd;
    // With four transparent texels the weights sum to zero and the division below would fail.
    if (w <= 0)
        return {0, 0, 0, 0};
    return {(a.r * wa + b.r * wb + c.r * wc + d.r * wd) / w, (a.g * wa + b.g * wb + c.g * wc + d.g * wd) / w,
            (a.b * wa + b.b * wb + c.b * wc + d.b * wd) / w, alpha};
}

} // namespace

SDL_Surface* SoftwareUIRenderer::createTarget(int width, int height, glm::vec4 background)
{
    // The caller owns the returned surface; neither render nor savePng frees it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    auto to8 = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, to8(background.r), to8(background.g), to8(background.b), to8(background.a)));
    return s;
}

void SoftwareUIRenderer::render(const UIDrawList& list, SDL_Surface* target)
{
    // The blend loop addresses target bytes directly, so another pixel layout would swap channels
    // or overrun rows.
    if (!target || target->format->format != SDL_PIXELFORMAT_RGBA32) {
        Log::error("software UI renderer needs an RGBA32 target");
        return;
    }
    SDL_LockSurface(target);
    PixelRect bounds{0, 0, static_cast<float>(target->w), static_cast<float>(target->h)};
    for (const UIDrawCommand& cmd : list.commands) {
        const SDL_Surface* tex = cmd.texture ? cmd.texture->surface() : nullptr;
        if (!tex || cmd.rect.empty())
            continue;
        PixelRect area = cmd.rect.intersect(cmd.clip).intersect(bounds);
        if (area.empty())
            continue;
        // Pixel centres inside the area.
        int x0 = static_cast<int>(std::ceil(area.x - 0.5f)), x1 = static_cast<int>(std::ceil(area.right() - 0.5f));
        // The range is half open: an area from 10.5 to 12.5 gives rows 10 and 11, and a quad
        // starting at 12.5 begins at row 12, so touching quads do not blend a row twice.
        int y0 = static_cast<int>(std::ceil(area.y - 0.5f)), y1 = static_cast<int>(std::ceil(area.bottom() - 0.5f));
        const bool oneToOne = std::abs(cmd.rect.w - tex->w * (cmd.uv1.x - cmd.uv0.x)) < 0.01f &&
                              std::abs(cmd.rect.h - tex->h * (cmd.uv1.y - cmd.uv0.y)) < 0.01f &&
                              cmd.rect.x == std::floor(cmd.rect.x) && cmd.rect.y == std::floor(cmd.rect.y);
        // Flat-coloured quads sample one texel; skip the filtering.
        const bool flat = tex->w == 1 && tex->h == 1;
        const Texel flatTexel = fetch(tex, 0, 0);
        for (int y = y0; y < y1; ++y) {
            float v = cmd.uv0.y + (cmd.uv1.y - cmd.uv0.y) * ((y + 0.5f - cmd.rect.y) / cmd.rect.h);
            Uint8* row = static_cast<Uint8*>(target->pixels) + y * target->pitch;
            for (int x = x0; x < x1; ++x) {
                float u = cmd.uv0.x + (cmd.uv1.x - cmd.uv0.x) * ((x + 0.5f - cmd.rect.x) / cmd.rect.w);
                Texel t = flat ? flatTexel : oneToOne ? fetch(tex, static_cast<int>(u * tex->w), static_cast<int>(v * tex->h)) : sample(tex, u, v);
                float a = t.a * cmd.color.a;
                if (a <= 0.0f)
                    continue;
                Uint8* px = row + x * 4;
                float src[3] = {t.r * cmd.color.r, t.g * cmd.color.g, t.b * cmd.color.b};
                float dstA = px[3] / 255.0f;
                // Stored colour is not premultiplied, hence the division by outA below.
                // Half-opaque red on opaque blue gives outA 1 and red 0.5; on a fully transparent
                // pixel it gives outA 0.5 and keeps full red.
                float outA = a + dstA * (1 - a);
                for (int k = 0; k < 3; ++k) {
                    float d = px[k] / 255.0f;
                    float o = outA > 0 ? (src[k] * a + d * dstA * (1 - a)) / outA : 0;
                    px[k] = static_cast<Uint8>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255));
                }
                px[3] = static_cast<Uint8>(std::lround(outA * 255));
            }
        }
    }
    SDL_UnlockSurface(target);
}

bool SoftwareUIRenderer::savePng(SDL_Surface* surface, const std::string& path)
{
    if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::error("can not write ", path, ": ", IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
