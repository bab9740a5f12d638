/*
 * Owns the pixel surfaces behind UI textures and caches sprites loaded from resources. Surfaces
 * from outside pass through toRgba, so code that reads texture pixels can count on RGBA32.
 * Sprite::load resolves a path, decodes the picture, wraps it in a texture and stores the sprite
 * under its path for later calls.
 */
#include "engine/ui/UITexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unordered_map>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

std::uint32_t nextTextureId()
{
    static std::uint32_t next = 1;
    return next++;
}

// Takes ownership of its argument: the original is freed even when conversion fails, and the
// caller must use just the returned pointer, which may be null.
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

} // namespace

UITexture::UITexture(SDL_Surface* surface) : _surface(surface), _id(nextTextureId()) {}

UITexture::~UITexture()
{
    if (_surface)
        SDL_FreeSurface(_surface);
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
    // All-zero pixels are fully transparent.
    SDL_FillRect(s, nullptr, 0);
    return std::shared_ptr<UITexture>(new UITexture(s));
}

const std::shared_ptr<UITexture>& UITexture::white()
{
    // Built on first use and then shared by all callers, so its pixels must stay white.
    static const std::shared_ptr<UITexture> tex = [] {
        auto t = create(1, 1);
        *static_cast<Uint32*>(t->surface()->pixels) = SDL_MapRGBA(t->surface()->format, 255, 255, 255, 255);
        return t;
    }();
    return tex;
}

int UITexture::width() const { return _surface ? _surface->w : 0; }
int UITexture::height() const { return _surface ? _surface->h : 0; }

// Takes ownership of the surface. If it is null or can not be converted, the old pixels and
// version stay. The id is kept, so a changed version is what tells a holder of the texture that
// its pixels are new.
void UITexture::replace(SDL_Surface* surface)
{
    surface = toRgba(surface);
    if (!surface)
        return;
    if (_surface)
        SDL_FreeSurface(_surface);
    _surface = surface;
    ++_version;
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<UITexture> texture, std::string name, glm::vec4 border)
{
    if (!texture)
        return nullptr;
    auto s = std::make_shared<Sprite>();
    // Read before the texture pointer is moved away on the next line. The rect is fixed here; a
    // later replace() with another size does not update it.
    s->rect = {0, 0, texture->width(), texture->height()};
    s->texture = std::move(texture);
    s->border = border;
    s->name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::load(std::string_view resourcePath)
{
    auto& cache = spriteCache();
    std::string key(resourcePath);
    // A hit may be a null sprite, left by an earlier failed load.
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto path = Resources::resolve(resourcePath)) {
        if (SDL_Surface* s = IMG_Load(path->c_str()))
            sprite = fromTexture(UITexture::fromSurface(s), key);
        else
            Log::warn("can not read picture '", *path, "': ", IMG_GetError());
    }
    // Misses are cached too: a missing picture leaves its image empty, every time, cheaply.
    cache[key] = sprite;
    return sprite;
}

// Sprites still held elsewhere live on through their shared pointers. Failed paths are forgotten
// too, so the next load tries them again.
void Sprite::clearCache() { spriteCache().clear(); }

} // namespace engine
