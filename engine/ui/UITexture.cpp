/*
 * Keeps UI pictures as CPU pixels in one RGBA layout and counts the bytes they hold. A texture
 * gets its pixels at once from a surface, or later from its file when surface() finds none. Pixels
 * are taken up through hold() and let go through drop(), which keeps the shared byte count in
 * step. Sprites wrap a whole texture and are shared through a cache keyed by resource path.
 */
#include "engine/ui/UITexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

std::uint32_t nextTextureId()
{
    static std::uint32_t next = 1;
    return next++;
}

// Consumes its argument: the surface comes back as it is or is freed after conversion, so callers
// may use only the result. Null passes through, and a failed conversion also gives null.
SDL_Surface* toRgba(SDL_Surface* surface)
{
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

std::unordered_map<std::string, std::shared_ptr<Sprite>>& spriteCache()
{
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

std::size_t g_heldBytes = 0;

// Width and height from a PNG's header, without decoding the picture.
std::optional<std::pair<int, int>> pngSize(const std::string& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::array<unsigned char, 24> h{};
    const bool whole = std::fread(h.data(), 1, h.size(), f) == h.size();
    std::fclose(f);
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!whole || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), h.begin()))
        return std::nullopt;
    // Big-endian read: bytes 00 00 02 80 give 2 * 256 + 128 = 640. Where long has 32 bits, a top
    // byte of 0x80 or more comes out negative and is refused below with the zero sizes.
    auto be = [&](int at) {
        return static_cast<long>(h[at]) << 24 | static_cast<long>(h[at + 1]) << 16 | static_cast<long>(h[at + 2]) << 8 | h[at + 3];
    };
    const long w = be(16), ht = be(20);
    // The format caps both at 2^31-1; anything this large is not a picture we draw.
    if (w <= 0 || ht <= 0 || w > 16384 || ht > 16384)
        return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(ht)};
}

// Counts by pitch, so row padding is included. Null counts as 0, which lets surface() pass a
// failed allocation to hold().
std::size_t bytesOf(const SDL_Surface* s) { return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0; }

} // namespace

UITexture::UITexture(SDL_Surface* surface) : _width(surface->w), _height(surface->h), _id(nextTextureId())
{
    hold(surface);
}

UITexture::UITexture(int width, int height, std::string file)
    : _width(width), _height(height), _file(std::move(file)), _id(nextTextureId())
{
}

UITexture::~UITexture() { drop(); }

// Does not free what was held before, so the texture must be empty or drop() must come first.
void UITexture::hold(SDL_Surface* surface) const
{
    _surface = surface;
    g_heldBytes += bytesOf(surface);
}

void UITexture::drop() const
{
    if (!_surface)
        return;
    g_heldBytes -= bytesOf(_surface);
    SDL_FreeSurface(_surface);
    _surface = nullptr;
}

std::size_t UITexture::heldBytes() { return g_heldBytes; }

// The pointer is good only until the pixels are released or replaced. If even the blank surface
// can't be made this returns null, and the next call tries the file again.
SDL_Surface* UITexture::surface() const
{
    if (!_surface && !_file.empty()) {
        SDL_Surface* s = toRgba(IMG_Load(_file.c_str()));
        if (!s || s->w != _width || s->h != _height) {
            // The file changed or went away since: blank pixels of the old size keep every
            // reader's sizes right.
            Log::warn("can not read picture '", _file, "' again: ", s ? "its size changed" : IMG_GetError());
            if (s)
                SDL_FreeSurface(s);
            s = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
            if (s)
                SDL_FillRect(s, nullptr, 0);
        }
        hold(s);
    }
    return _surface;
}

// Forgetting the file makes releasePixels() refuse from here on; otherwise a later reread would
// lose what was written.
void UITexture::markChanged()
{
    _file.clear();
    ++_version;
}

bool UITexture::releasePixels()
{
    if (_file.empty() || !_surface)
        return false;
    drop();
    return true;
}

std::shared_ptr<UITexture> UITexture::fromSurface(SDL_Surface* surface)
{
    surface = toRgba(surface);
    if (!surface)
        return nullptr;
    return std::shared_ptr<UITexture>(new UITexture(surface));
}

std::shared_ptr<UITexture> UITexture::create(int width, int height)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return std::shared_ptr<UITexture>(new UITexture(s));
}

std::shared_ptr<UITexture> UITexture::load(const std::string& file)
{
    // Headless with no device nothing is drawn unless asked for: the sizes layout needs come from
    // the header, and surface() decodes the pixels the first time anything reads them.
    if (Application::isHeadless() && Renderer::isHeadless()) {
        // Pictures whose header gives no size, such as WebP, fall through to the full decode. A
        // PNG damaged after its header still gets a texture here, and surface() later fills it
        // with blank pixels.
        if (const auto size = pngSize(file))
            return std::shared_ptr<UITexture>(new UITexture(size->first, size->second, file));
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        Log::warn("can not read picture '", file, "': ", IMG_GetError());
        return nullptr;
    }
    auto t = fromSurface(s);
    if (t)
        t->_file = file;
    return t;
}

const std::shared_ptr<UITexture>& UITexture::white()
{
    static const std::shared_ptr<UITexture> tex = [] {
        auto t = create(1, 1);
        *static_cast<Uint32*>(t->surface()->pixels) = SDL_MapRGBA(t->surface()->format, 255, 255, 255, 255);
        return t;
    }();
    return tex;
}

// Converts before dropping, so a failure leaves the old pixels, size and version in place. The
// surface passed in must not be the one already held, since drop() frees that first.
void UITexture::replace(SDL_Surface* surface)
{
    surface = toRgba(surface);
    if (!surface)
        return;
    drop();
    hold(surface);
    _width = surface->w;
    _height = surface->h;
    _file.clear();
    ++_version;
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<UITexture> texture, std::string name, glm::vec4 border)
{
    if (!texture)
        return nullptr;
    auto s = std::make_shared<Sprite>();
    // Must read the size before the next line moves the texture away.
    s->rect = {0, 0, texture->width(), texture->height()};
    s->texture = std::move(texture);
    s->border = border;
    s->name = std::move(name);
    return s;
}

// The key is the path as given, before it is resolved. Callers share one Sprite, so a border
// changed on it shows for all of them.
std::shared_ptr<Sprite> Sprite::load(std::string_view resourcePath)
{
    auto& cache = spriteCache();
    std::string key(resourcePath);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto path = Resources::resolve(resourcePath))
        sprite = fromTexture(UITexture::load(*path), key);
    // Misses are cached too: a missing picture leaves its image empty, every time, cheaply.
    cache[key] = sprite;
    return sprite;
}

// Misses are forgotten too, so a picture that has since appeared can load.
void Sprite::clearCache() { spriteCache().clear(); }

std::size_t Sprite::cachedCount() { return spriteCache().size(); }

} // namespace engine
