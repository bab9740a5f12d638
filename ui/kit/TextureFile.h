#pragma once
#include <string>

namespace engine {
class Image;
}

namespace Vk {

struct TextureFile {
    // Decodes the picture file at `path` (any format the image loader reads) and gives `image` a
    // sprite of the whole of it; false, with the image untouched, for a missing, empty or
    // undecodable file.
    static bool load(engine::Image& image, const std::string& path);
};

} // namespace Vk
