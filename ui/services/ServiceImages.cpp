/*
 * Turns encoded picture bytes, from memory or from a file, into sprites, with null as the one sign
 * of failure.
 */
#include "ui/services/ServiceImages.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Log.h"
#include "engine/ui/UITexture.h"

namespace ServiceImages {

std::shared_ptr<engine::Sprite> fromBytes(const engine::Bytes& bytes, const std::string& name)
{
    if (bytes.empty())
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, on failure too. The stream only borrows the bytes,
    // which must stay alive until this returns.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        engine::Log::warn("can not decode picture '", name, "': ", IMG_GetError());
        return nullptr;
    }
    return engine::Sprite::fromTexture(engine::UITexture::fromSurface(s), name);
}

std::shared_ptr<engine::Sprite> fromFile(const std::string& path)
{
    auto bytes = engine::Files::read(path, engine::ReadLimit::ASSET);
    // The path doubles as the sprite's name and appears in the decode warning.
    return bytes ? fromBytes(*bytes, path) : nullptr;
}

} // namespace ServiceImages
