/*
 * Creates, edits and decodes RGBA pictures in CPU memory. Resources pass from load to decode,
 * which has SDL_image unpack them and copies the rows in flipped order; generate instead paints
 * each texel through a callback. Loading failures are logged and come back as null.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

// Sizes below 1 become 1, so there is always a texel to read. The buffer uses the clamped members,
// which are declared before it, and starts opaque white.
Texture::Texture(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 255)
{
}

// Copying is deleted, so one texture alone gives up its GPU handle.
Texture::~Texture() { gpu::releaseTexture(gpu); }

glm::vec4 Texture::pixel(int x, int y) const
{
    // Reads outside the picture return the nearest edge texel, whereas setPixel ignores writes
    // there.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::setPixel(int x, int y, const glm::vec4& rgba)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. The revision stays as it is, so call
    // markChanged() after editing a texture that has already been drawn.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Texture> Texture::generate(int width, int height, const std::function<glm::vec4(glm::vec2)>& paint)
{
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < t->_height; ++y) {
        for (int x = 0; x < t->_width; ++x) {
            // Samples at texel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875, so paint
            // never sees exactly 0 or 1.
            const glm::vec2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(t->_width),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(t->_height)};
            t->setPixel(x, y, paint(uv));
        }
    }
    return t;
}

const std::shared_ptr<Texture>& Texture::white()
{
    // The constructor's white fill is all this texture needs.
    static auto* t = new std::shared_ptr<Texture>(std::make_shared<Texture>(1, 1));
    return *t;
}

std::shared_ptr<Texture> Texture::decode(const std::uint8_t* data, std::size_t size, std::string_view name)
{
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close the stream whether or not loading succeeds. The stream reads the
    // caller's bytes in place, so they must outlive this call.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::warn("Texture: cannot decode \"", name, "\": ", IMG_GetError());
        return nullptr;
    }
    // Whatever the source format, this gives four bytes a pixel, so whole rows can be copied
    // below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::warn("Texture: cannot convert \"", name, "\": ", SDL_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    t->name = std::string(name);
    SDL_LockSurface(rgba);
    // Surfaces are stored top row first.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        std::memcpy(&t->_pixels[static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4], src,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::load(std::string_view resourceName)
{
    const auto bytes = Resources::loadBytes(resourceName);
    if (!bytes) {
        Log::warn("Texture: no resource \"", resourceName, "\"");
        return nullptr;
    }
    return decode(bytes->data(), bytes->size(), resourceName);
}

} // namespace engine
