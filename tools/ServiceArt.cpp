/*
 * Draws a fixed set of PNG pictures in memory with SDL and writes them into the Ads and More
 * folders of a content directory. A picture starts as a gradient from poster, or as a bare
 * transparent surface, then takes glyphs from emoji and title on top, and ends in save. Two
 * constant tables supply the adverts and the app icons, while the page's own pieces are spelled
 * out in writeServiceArt. That function opens the fonts once and lends them to each drawing
 * helper, and a command registered at the end runs it from the command line.
 */
#include "tools/ServiceArt.h"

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

namespace tools {
namespace {

constexpr const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* TITLE_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
// Only the size at which the emoji font is opened. stamp rescales each glyph to the size its
// caller asks for, so layout does not depend on this number.
constexpr int EMOJI_STRIKE = 109;

// Channels run from 0 to 1. Arithmetic on them may go past 1, because u8 clamps before converting
// to a byte.
struct Rgb {
    float r, g, b;
};

Uint8 u8(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

// Signed distance in pixels from a point to the edge of a rounded box: negative inside, zero on
// the edge, positive outside. The point is measured against the nearest spot of an inner box
// shrunk by r on each side. In a 164 box with r 34, the point (0.5, 82) is 33.5 from that inner
// box and gives -0.5. r must not exceed half of either side, or the clamp bounds would cross.
float roundedDistance(float x, float y, float w, float h, float r)
{
    float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    return std::hypot(x - cx, y - cy) - r;
}

// The RGBA32 format puts red, green, blue and alpha at byte offsets 0 to 3 on either endianness,
// which poster relies on when it writes pixels directly. Filling with 0 makes the surface fully
// transparent. The caller owns the result.
SDL_Surface* surface(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    return s;
}

// A diagonal blend from `a` to `b` inside a rounded box (radius 0: the whole picture), with soft
// rings of light so a flat poster reads as a lit stage.
SDL_Surface* poster(int w, int h, Rgb a, Rgb b, float radius, float rings)
{
    SDL_Surface* s = surface(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, not by w * 4, since SDL may pad each row.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Averaging the two relative positions runs the blend from the top left corner (near
            // 0) to the bottom right (near 1), whatever the aspect ratio.
            const float t = std::clamp((px / w + py / h) / 2.0f, 0.0f, 1.0f);
            // Distance from a light centred at 38% of the height, measured in units of the longer
            // side so that both layouts get rings of the same relative spacing.
            const float d = std::hypot(px - w * 0.5f, py - h * 0.38f) / std::max(w, h);
            // The cosine repeats about every 0.105 of the longer side, so roughly 134 pixels on a
            // 1280 side. At the centre the factor reaches 1.22 with rings at 1, which can push a
            // bright channel past 1 and is cut off in u8.
            const float glow = 1.0f + 0.18f * std::exp(-d * 4.0f) + rings * 0.04f * std::cos(d * 60.0f);
            // Turns the distance into coverage over one pixel: -0.5 or less is solid, 0 is half
            // transparent and 0.5 or more is empty, so the rounded edge comes out smooth.
            const float cover = radius > 0 ? std::clamp(0.5f - roundedDistance(px, py, w, h, radius), 0.0f, 1.0f) : 1.0f;
            row[x * 4 + 0] = u8((a.r + (b.r - a.r) * t) * glow);
            row[x * 4 + 1] = u8((a.g + (b.g - a.g) * t) * glow);
            row[x * 4 + 2] = u8((a.b + (b.b - a.b) * t) * glow);
            row[x * 4 + 3] = u8(cover);
        }
    }
    return s;
}

// Blends `src` onto `dst` centred at (cx, cy), scaled to fit a square of `size`.
void stamp(SDL_Surface* dst, SDL_Surface* src, int cx, int cy, int size)
{
    if (!src)
        return;
    // The smaller ratio wins, so the whole picture fits the square and keeps its proportions. A
    // 200 x 100 source in a square of 50 is drawn 50 x 25.
    const float scale = std::min(static_cast<float>(size) / src->w, static_cast<float>(size) / src->h);
    SDL_Rect r{0, 0, static_cast<int>(src->w * scale), static_cast<int>(src->h * scale)};
    r.x = cx - r.w / 2;
    r.y = cy - r.h / 2;
    // Blending also raises the destination's alpha, which lets a glyph show up on the transparent
    // surface used for the badge.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(src, nullptr, dst, &r);
}

// Closes whichever fonts were opened; either pointer may be null. Pass it by reference, since a
// copy would close the same fonts a second time, and let it go before the font engine is shut
// down.
struct Fonts {
    TTF_Font* emoji = nullptr;
    TTF_Font* title = nullptr;
    ~Fonts()
    {
        if (emoji) TTF_CloseFont(emoji);
        if (title) TTF_CloseFont(title);
    }
};

// Draws one code point as a picture fitted to a square of `size`. Without the font, or when the
// font lacks the glyph, it draws nothing and the rest of the picture still stands.
void emoji(Fonts& f, SDL_Surface* dst, char32_t cp, int cx, int cy, int size)
{
    if (!f.emoji || !TTF_GlyphIsProvided32(f.emoji, cp))
        return;
    SDL_Surface* g = TTF_RenderGlyph32_Blended(f.emoji, cp, SDL_Color{255, 255, 255, 255});
    if (!g)
        return;
    // Brought to the same pixel format as the surfaces here. If the conversion fails, stamp
    // ignores the null and SDL_FreeSurface accepts it.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(g);
    stamp(dst, c, cx, cy, size);
    SDL_FreeSurface(c);
}

// A brand name in white with a dark rim: names are the same in every language.
void title(Fonts& f, SDL_Surface* dst, const char* text, int cx, int cy, int height)
{
    if (!f.title)
        return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(f.title, text, SDL_Color{255, 255, 255, 255});
    SDL_Surface* shade = TTF_RenderUTF8_Blended(f.title, text, SDL_Color{30, 20, 40, 160});
    if (t && shade) {
        const float scale = static_cast<float>(height) / t->h;
        SDL_Rect r{0, 0, static_cast<int>(t->w * scale), height};
        // Only the width is capped, leaving 8 pixels at each side, so a name too long for the
        // picture is squeezed sideways while its height stays as asked.
        r.w = std::min(r.w, dst->w - 16);
        r.x = cx - r.w / 2;
        r.y = cy - r.h / 2;
        SDL_Rect rs = r;
        // The shade goes down and right by a step that grows with the text, 5 pixels at height 64
        // and 6 at 84. It must be drawn before the white text to lie beneath it.
        rs.x += height / 16 + 1;
        rs.y += height / 16 + 1;
        SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(shade, nullptr, dst, &rs);
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(t, nullptr, dst, &r);
    }
    if (t) SDL_FreeSurface(t);
    if (shade) SDL_FreeSurface(shade);
}

// Takes ownership of the surface and frees it whether or not the write works, so callers can pass
// a drawing call straight in and must not touch the surface afterwards. A null surface is reported
// and counts as a failure.
bool save(SDL_Surface* s, const std::filesystem::path& path)
{
    if (!s) {
        std::fprintf(stderr, "service-art: could not draw %s\n", path.filename().c_str());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "service-art: could not write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// `file` is the name without its extension, `a` and `b` are the colours at the top left and bottom
// right, and `picture` is the code point given to emoji. The height alone selects the layout in
// advert.
struct Advert {
    const char* file;
    int w, h;
    Rgb a, b;
    char32_t picture;
    const char* brand; // the game advertised, or null for the house's own modes
};

// Banners 720 x 112, middle banners 600 x 500, full-screen pieces 720 x 1280.
constexpr Advert ADVERTS[] = {
    {"banner_challenge", 720, 112, {0.95f, 0.55f, 0.15f}, {0.75f, 0.2f, 0.1f}, 0x1F96B, nullptr},
    {"banner_gemdrop", 720, 112, {0.35f, 0.2f, 0.7f}, {0.15f, 0.55f, 0.85f}, 0x1F48E, "Gem Drop"},
    {"middle_shop", 600, 500, {0.2f, 0.6f, 0.35f}, {0.1f, 0.3f, 0.5f}, 0x26BE, nullptr},
    {"middle_rocket", 600, 500, {0.1f, 0.12f, 0.35f}, {0.5f, 0.2f, 0.6f}, 0x1F680, "Rocket Hop"},
    {"inter_twoplayer", 720, 1280, {0.2f, 0.45f, 0.85f}, {0.1f, 0.15f, 0.4f}, 0x1F465, nullptr},
    {"inter_fishing", 720, 1280, {0.1f, 0.6f, 0.75f}, {0.05f, 0.2f, 0.45f}, 0x1F3A3, "Lazy Lake"},
    {"reward_diamonds", 720, 1280, {0.55f, 0.25f, 0.8f}, {0.15f, 0.1f, 0.35f}, 0x1F48E, nullptr},
    {"reward_bowling", 720, 1280, {0.85f, 0.3f, 0.35f}, {0.3f, 0.1f, 0.3f}, 0x1F3B3, "Strike Alley"},
};

SDL_Surface* advert(Fonts& f, const Advert& ad)
{
    SDL_Surface* s = poster(ad.w, ad.h, ad.a, ad.b, 0.0f, 1.0f);
    if (ad.h < 200) { // banner: picture left, brand beside it
        emoji(f, s, ad.picture, 70, ad.h / 2, 88);
        // A second, smaller copy of the picture balances the right end, and the brand is centred
        // between the two.
        emoji(f, s, ad.picture, ad.w - 70, ad.h / 2, 64);
        if (ad.brand)
            title(f, s, ad.brand, ad.w / 2, ad.h / 2, 64);
    } else if (ad.h < 700) {
        emoji(f, s, ad.picture, ad.w / 2, ad.h * 2 / 5, 260);
        if (ad.brand)
            title(f, s, ad.brand, ad.w / 2, ad.h - 80, 80);
    } else {
        // A full-screen piece keeps its lower third for the headline the game writes over it, so
        // the brand sits between the picture and that third. (The top band stays quiet: the game
        // draws its countdown and close button there.)
        for (int i = 0; i < 6; ++i)
            emoji(f, s, ad.picture, 90 + i * 108, 250 + (i % 2) * 60, 70);
        // On a 1280 high piece the picture is centred at 512. With a brand it shrinks to 290 and
        // ends at 657, which clears the name below, centred at 707 and 84 high, so starting at
        // 665.
        emoji(f, s, ad.picture, ad.w / 2, ad.h * 2 / 5, ad.brand ? 290 : 340);
        if (ad.brand)
            title(f, s, ad.brand, ad.w / 2, ad.h * 2 / 5 + 195, 84);
    }
    return s;
}

struct App {
    const char* file;
    Rgb a, b;
    char32_t picture;
};

// The first four entries repeat the colours and pictures of the branded adverts, so a change to
// one of those games belongs in both tables.
constexpr App APPS[] = {
    {"app_gemdrop", {0.35f, 0.2f, 0.7f}, {0.15f, 0.55f, 0.85f}, 0x1F48E},
    {"app_rockethop", {0.1f, 0.12f, 0.35f}, {0.5f, 0.2f, 0.6f}, 0x1F680},
    {"app_lazylake", {0.1f, 0.6f, 0.75f}, {0.05f, 0.2f, 0.45f}, 0x1F3A3},
    {"app_strikealley", {0.85f, 0.3f, 0.35f}, {0.3f, 0.1f, 0.3f}, 0x1F3B3},
    {"app_knightmoves", {0.9f, 0.85f, 0.7f}, {0.45f, 0.35f, 0.25f}, 0x265F},
    {"app_luckydice", {0.95f, 0.3f, 0.3f}, {0.55f, 0.05f, 0.15f}, 0x1F3B2},
    {"app_piecetogether", {0.3f, 0.75f, 0.4f}, {0.1f, 0.4f, 0.25f}, 0x1F9E9},
    {"app_pitstop", {0.95f, 0.75f, 0.1f}, {0.8f, 0.3f, 0.05f}, 0x1F3CE},
    {"app_goalkeeper", {0.3f, 0.7f, 0.3f}, {0.05f, 0.35f, 0.1f}, 0x26BD},
    {"app_hoopshot", {0.95f, 0.55f, 0.2f}, {0.5f, 0.2f, 0.1f}, 0x1F3C0},
    {"app_solitaire", {0.15f, 0.5f, 0.3f}, {0.05f, 0.25f, 0.15f}, 0x1F0CF},
    {"app_sunnygarden", {0.55f, 0.85f, 0.95f}, {0.3f, 0.65f, 0.25f}, 0x1F33B},
    {"app_pizzarush", {0.95f, 0.85f, 0.5f}, {0.85f, 0.35f, 0.15f}, 0x1F355},
    {"app_spookyhouse", {0.25f, 0.2f, 0.4f}, {0.05f, 0.05f, 0.15f}, 0x1F47B},
};

SDL_Surface* appIcon(Fonts& f, const App& app)
{
    // Drawn at the size the page shows it (native size), inside its 200-pixel backing.
    SDL_Surface* s = poster(164, 164, app.a, app.b, 34.0f, 0.0f);
    emoji(f, s, app.picture, 82, 82, 112);
    return s;
}

// A radius of half the height gives a pill for 260 x 110 and a circle for 96 x 96. The width must
// be at least the height to satisfy roundedDistance.
SDL_Surface* roundButton(Fonts& f, int w, int h, Rgb a, Rgb b, char32_t picture)
{
    SDL_Surface* s = poster(w, h, a, b, h / 2.0f, 0.0f);
    emoji(f, s, picture, w / 2, h / 2, h * 2 / 3);
    return s;
}

} // namespace

int writeServiceArt(const std::string& contentDir)
{
    namespace fs = std::filesystem;
    const fs::path ads = fs::path(contentDir) / "Ads", more = fs::path(contentDir) / "More";
    std::error_code ec;
    fs::create_directories(ads, ec);
    fs::create_directories(more, ec);
    if (ec) {
        std::fprintf(stderr, "service-art: can not create the folders under %s\n", contentDir.c_str());
        return 1;
    }
    // The font engine may already have been started by the program, so it is initialised only when
    // no one has done so.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "service-art: font engine: %s\n", TTF_GetError());
        return 1;
    }
    Fonts f;
    f.emoji = TTF_OpenFont(EMOJI_FONT, EMOJI_STRIKE);
    f.title = TTF_OpenFont(TITLE_FONT, 96);
    // A missing font warns but leaves the exit status alone, because the gradients are still worth
    // writing.
    if (!f.emoji)
        std::fprintf(stderr, "service-art: %s missing; pictures drawn without emoji\n", EMOJI_FONT);
    // `&=` does not short-circuit, so one failed picture marks the run as failed while the
    // remaining ones are still drawn and saved.
    bool ok = true;
    for (const Advert& ad : ADVERTS)
        ok &= save(advert(f, ad), ads / (std::string(ad.file) + ".png"));
    for (const App& app : APPS)
        ok &= save(appIcon(f, app), more / (std::string(app.file) + ".png"));
    // The page: backgrounds for both layouts, the installed badge, the icon backing and the
    // more-games, start and close buttons.
    ok &= save(poster(720, 1280, {0.2f, 0.3f, 0.6f}, {0.55f, 0.2f, 0.5f}, 0.0f, 1.0f), more / "bg_col.png");
    ok &= save(poster(1280, 720, {0.2f, 0.3f, 0.6f}, {0.55f, 0.2f, 0.5f}, 0.0f, 1.0f), more / "bg_row.png");
    {
        // Starts from an empty surface, so the badge has no backing and only the glyph covers what
        // lies under it.
        SDL_Surface* badge = surface(96, 96);
        emoji(f, badge, 0x2705, 48, 48, 88);
        ok &= save(badge, more / "gotit.png");
    }
    ok &= save(poster(200, 200, {1.0f, 1.0f, 1.0f}, {0.82f, 0.84f, 0.9f}, 44.0f, 0.0f), more / "iconback.png");
    ok &= save(roundButton(f, 260, 110, {0.95f, 0.6f, 0.15f}, {0.8f, 0.35f, 0.1f}, 0x1F3AE), more / "btn_more.png");
    ok &= save(roundButton(f, 260, 110, {0.35f, 0.8f, 0.35f}, {0.1f, 0.5f, 0.2f}, 0x25B6), more / "btn_start.png");
    ok &= save(roundButton(f, 96, 96, {0.9f, 0.3f, 0.3f}, {0.6f, 0.1f, 0.15f}, 0x2716), more / "btn_x.png");
    return ok ? 0 : 1;
}

namespace {
engine::CommandAction define(CLI::App& parser)
{
    // The parser fills this string after define has returned. Sharing it with the returned action
    // keeps it alive until the action runs.
    auto dir = std::make_shared<std::string>();
    parser.footer("Writes CONTENT_DIR/Ads/*.png (house adverts) and CONTENT_DIR/More/*.png (promotion page).");
    parser.add_option("dir", *dir, "the content folder")->required()->type_name("CONTENT_DIR");
    return [dir] { return writeServiceArt(*dir); };
}

const engine::CommandRegistration registration(
    {"service-art", "draw the house adverts and the promotion page's pictures into a content folder", define});
} // namespace

} // namespace tools
