#include "tools/FlagArt.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tools {
namespace {

constexpr const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int EMOJI_STRIKE = 109;
constexpr int FLAG_SIZE = 128;

// Every officially assigned two-letter country code: a flag is the pair of regional indicator
// letters, which the font's shaping turns into one picture.
constexpr const char* COUNTRIES =
    "ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs bt bv bw by bz "
    "ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg eh er es et fi fj fk fm fo "
    "fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in io iq ir is it je "
    "jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mf mg mh mk ml mm mn mo "
    "mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw "
    "py qa re ro rs ru rw sa sb sc sd se sg sh si sj sk sl sm sn so sr ss st sv sx sy sz tc td tf tg th tj tk tl tm "
    "tn to tr tt tv tw tz ua ug um us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw";

void appendUtf8(std::string& out, char32_t cp)
{
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// The text drawn fitted into a transparent square; null when the font made nothing of it or
// drew it as two letters rather than one flag.
SDL_Surface* fitted(TTF_Font* font, const std::string& utf8, bool single)
{
    SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyph)
        return nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyph);
    if (!src)
        return nullptr;
    // A pair the font has no flag for comes out as two letter boxes, about twice as wide.
    if (single && src->w > src->h * 3 / 2) {
        SDL_FreeSurface(src);
        return nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, FLAG_SIZE, FLAG_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(out, nullptr, 0);
    const float scale = std::min(static_cast<float>(FLAG_SIZE) / src->w, static_cast<float>(FLAG_SIZE) / src->h);
    SDL_Rect dst{0, 0, static_cast<int>(src->w * scale), static_cast<int>(src->h * scale)};
    dst.x = (FLAG_SIZE - dst.w) / 2;
    dst.y = (FLAG_SIZE - dst.h) / 2;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(src, nullptr, out, &dst);
    SDL_FreeSurface(src);
    return out;
}

bool save(SDL_Surface* s, const std::filesystem::path& path)
{
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "ui-art: could not write %s\n", path.c_str());
    if (s)
        SDL_FreeSurface(s);
    return ok;
}

} // namespace

bool writeFlags(const std::string& contentDir)
{
    const std::filesystem::path dir = std::filesystem::path(contentDir) / "flag";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return false;
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        return false;
    TTF_Font* font = TTF_OpenFont(EMOJI_FONT, EMOJI_STRIKE);
    if (!font) {
        // Without the colour font there are no flags: the views show "none" or nothing.
        std::fprintf(stderr, "ui-art: %s missing; no flags drawn\n", EMOJI_FONT);
        return true;
    }
    bool ok = true;
    std::string none;
    appendUtf8(none, 0x1F3F3); // a white flag: no country
    ok &= save(fitted(font, none, false), dir / "none.png");
    const std::string codes = COUNTRIES;
    for (std::size_t at = 0; at + 1 < codes.size(); at += 3) {
        const std::string code = codes.substr(at, 2);
        std::string pair;
        appendUtf8(pair, 0x1F1E6 + static_cast<char32_t>(code[0] - 'a'));
        appendUtf8(pair, 0x1F1E6 + static_cast<char32_t>(code[1] - 'a'));
        if (SDL_Surface* s = fitted(font, pair, true))
            ok &= save(s, dir / (code + ".png"));
    }
    TTF_CloseFont(font);
    return ok;
}

} // namespace tools
