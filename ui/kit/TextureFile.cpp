#include "ui/kit/TextureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITexture.h"

namespace Vk {

bool TextureFile::load(engine::Image& image, const std::string& path)
{
    if (!engine::Files::exists(path))
        return false;
    const auto bytes = engine::Files::read(path);
    if (!bytes || bytes->empty())
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface)
        return false;
    // UI textures are sampled bilinearly; a whole-picture sprite is centred on its box by default.
    image.setSprite(engine::Sprite::fromTexture(engine::UITexture::fromSurface(surface), path));
    return true;
}

} // namespace Vk
