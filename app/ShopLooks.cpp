// The shop shows each ball as it is painted in the game: a lit sphere of its design.
#include <cmath>

#include <SDL.h>

#include <glm/gtc/constants.hpp>

#include "app/Looks.h"
#include "engine/ui/UITexture.h"
#include "ui/kit/ShopBallSelectButton.h"

namespace {

// Works backwards from each pixel: its place on the unit disc gives the sphere's normal there, and
// the normal gives both the spot on the design and the light. Null when no texture can be made.
std::shared_ptr<engine::Sprite> paintBall(int design)
{
    constexpr int SIZE = 112;
    auto tex = engine::UITexture::create(SIZE, SIZE);
    if (!tex)
        return nullptr;
    SDL_Surface* s = tex->surface();
    SDL_LockSurface(s);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.5f, 0.75f));
    for (int y = 0; y < SIZE; ++y) {
        // The pitch is in bytes and may include padding, so the row is found before the cast to
        // pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < SIZE; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f;
            const float py = 1.0f - (static_cast<float>(y) + 0.5f) / SIZE * 2.0f;
            const float r2 = px * px + py * py;
            // Outside the disc is transparent, and the root below never sees a negative number.
            if (r2 > 1.0f) {
                row[x] = 0;
                continue;
            }
            const glm::vec3 n(px, py, std::sqrt(1.0f - r2));
            // Turned a little so the pattern reads from the front.
            const float u = 0.5f + std::atan2(n.x, n.z) / glm::two_pi<float>() + 0.1f;
            const float v = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / glm::pi<float>();
            // Only the front half shows: u runs from 0.35 to 0.85.
            const glm::vec4 c = app::Looks::ballColor(design, {u - std::floor(u), v});
            const float lit = 0.45f + 0.55f * std::max(0.0f, glm::dot(n, light));
            const float spec = std::pow(std::max(0.0f, glm::dot(glm::reflect(-light, n), glm::vec3(0, 0, 1))), 24.0f) * 0.5f;
            // The radius is 56 pixels, so alpha climbs from 0 to full across the outermost one.
            const float edge = std::clamp((1.0f - std::sqrt(r2)) * SIZE * 0.5f, 0.0f, 1.0f); // soft rim
            const auto ch = [&](float v) { return static_cast<std::uint8_t>(std::clamp(v * lit + spec, 0.0f, 1.0f) * 255.0f); };
            row[x] = SDL_MapRGBA(s->format, ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint8_t>(edge * 255.0f));
        }
    }
    SDL_UnlockSurface(s);
    tex->markChanged();
    return engine::Sprite::fromTexture(tex, "ball" + std::to_string(design));
}

// Only the painter is handed over at start-up; no ball is painted yet.
[[maybe_unused]] const bool installed = [] {
    ShopBallSelectButton::ballPicture() = paintBall;
    return true;
}();

} // namespace
