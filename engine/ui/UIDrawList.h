#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UITexture.h"

namespace engine {

// Axis-aligned rectangle in screen pixels, origin top left, y down (the way surfaces and window
// pixels are addressed).
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect intersect(const PixelRect& o) const
    {
        float l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
        float r = right() < o.right() ? right() : o.right(), b = bottom() < o.bottom() ? bottom() : o.bottom();
        return {l, t, r > l ? r - l : 0, b > t ? b - t : 0};
    }
};

// One textured, tinted quad. uv are texture coordinates (0..1, v down) of the quad's top-left and
// bottom-right corners. The colour multiplies the texel; alpha is straight, not premultiplied.
struct UIDrawCommand {
    PixelRect rect;
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
    glm::vec4 color{1.0f};
    PixelRect clip;
    std::shared_ptr<UITexture> texture; // never null: flat quads use UITexture::white()
};

// Everything the UI draws in one frame, back to front. Renderer-neutral: the GL backend and the
// software rasteriser both consume it.
struct UIDrawList {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<UIDrawCommand> commands;

    void clear() { commands.clear(); }
};

} // namespace engine
