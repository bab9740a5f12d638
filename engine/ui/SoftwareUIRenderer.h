#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UIDrawList.h"

struct SDL_Surface;

namespace engine {

// Draws a UI draw list onto a CPU surface: screenshots and pixel tests without a GPU. Textures
// are sampled bilinearly and blended with straight alpha, as the GL backend does.
class SoftwareUIRenderer {
public:
    // A new RGBA surface of the list's screen size, filled with `background`.
    static SDL_Surface* createTarget(int width, int height, glm::vec4 background = glm::vec4(0, 0, 0, 1));
    static void render(const UIDrawList& list, SDL_Surface* target);
    // Writes the surface as a PNG (SDL2_image); false with a logged reason on failure.
    static bool savePng(SDL_Surface* surface, const std::string& path);
};

} // namespace engine
