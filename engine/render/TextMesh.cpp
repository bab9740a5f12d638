/*
 * Renders a string into a texture with SDL_ttf and measures the quad that shows it. The setters
 * only mark the text dirty; texture() does the work on the next request, and size() and
 * anchorOffset() go through it, so any of the three may trigger a render. Fonts are opened once
 * per pixel size and shared by all texts.
 */
#include "engine/render/TextMesh.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include <SDL_ttf.h>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

TTF_Font* font(int size)
{
    static auto* fonts = new std::map<int, TTF_Font*>();
    if (auto it = fonts->find(size); it != fonts->end())
        return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::warn("TextMesh: SDL_ttf failed: ", TTF_GetError());
        return nullptr;
    }
    const std::string path = TextMesh::defaultFontPath();
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    // A failed open is stored as null too, so a missing font is looked up and logged once per
    // size. A failed TTF_Init is not stored and is tried again on the next call.
    if (!f)
        Log::warn("TextMesh: no font at \"", path, "\"");
    (*fonts)[size] = f;
    return f;
}

} // namespace

std::string TextMesh::defaultFontPath()
{
    if (auto p = Resources::resolve("Font/Main"))
        return *p;
    for (const char* p : {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            return p;
    }
    return {};
}

void TextMesh::setText(std::string text)
{
    // Setting the same text again keeps the texture, so callers may do so every frame.
    if (text != _text) {
        _text = std::move(text);
        _dirty = true;
    }
}

void TextMesh::setFontSize(int pixels)
{
    if (pixels > 0 && pixels != _fontSize) {
        _fontSize = pixels;
        _dirty = true;
    }
}

const TexturePtr& TextMesh::texture()
{
    if (!_dirty)
        return _texture;
    // Cleared before the work, so a failed render leaves a null texture and is not repeated until
    // the text or font size changes.
    _dirty = false;
    _texture.reset();
    TTF_Font* f = _text.empty() ? nullptr : font(_fontSize);
    if (!f)
        return _texture;
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(f, _text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!glyphs) {
        Log::warn("TextMesh: cannot render \"", _text, "\": ", TTF_GetError());
        return _texture;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba)
        return _texture;
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    t->repeat = false;
    SDL_LockSurface(rgba);
    // SDL's top row goes last, because Texture keeps its rows from the bottom up.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        std::memcpy(&t->pixels()[static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4], src,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t->name = "text:" + _text;
    _texture = std::move(t);
    return _texture;
}

glm::vec2 TextMesh::size()
{
    const TexturePtr& t = texture();
    if (!t)
        return glm::vec2(0.0f);
    // The line count comes from the texture's height. With a line skip of 80, a 400 x 160 texture
    // has 2 lines, so at characterSize 0.2 the quad is 0.4 high and 1.0 wide. A texture exists
    // only if its font opened, so font() returns the cached one here.
    const float lines = static_cast<float>(t->height()) / static_cast<float>(TTF_FontLineSkip(font(_fontSize)));
    const float h = characterSize * std::max(1.0f, lines);
    return {h * static_cast<float>(t->width()) / static_cast<float>(t->height()), h};
}

glm::vec2 TextMesh::anchorOffset()
{
    // Moves the centre by half the size so that the named edge lands on the origin: LOWER_CENTER
    // with height 0.4 shifts it up 0.2.
    const glm::vec2 s = size();
    switch (anchor) {
    case TextAnchor::LOWER_CENTER: return {0.0f, s.y * 0.5f};
    case TextAnchor::UPPER_CENTER: return {0.0f, -s.y * 0.5f};
    case TextAnchor::MIDDLE_LEFT: return {s.x * 0.5f, 0.0f};
    case TextAnchor::MIDDLE_RIGHT: return {-s.x * 0.5f, 0.0f};
    case TextAnchor::MIDDLE_CENTER: break;
    }
    return glm::vec2(0.0f);
}

} // namespace engine
