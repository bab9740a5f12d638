/*
 * Turns a sprite or flat colour into textured quads for the UI draw list. The box comes from the
 * last layout in screen pixels, and the sprite's texture rectangle becomes a UV range. A partial
 * fill then cuts both by the same fraction, slicing splits both into a three by three grid, and
 * any other case emits one quad.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Drops quads with no area or wholly outside the clip. A quad that is partly visible goes in
// uncut, along with its clip rectangle.
void push(UIDrawList& list, const PixelRect& r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, const PixelRect& clip,
          const std::shared_ptr<UITexture>& tex)
{
    if (r.empty() || r.intersect(clip).empty())
        return;
    list.commands.push_back({r, uv0, uv1, color, clip, tex});
}

} // namespace

void Image::setNativeSize()
{
    if (!_sprite)
        return;
    if (auto* rt = getComponent<RectTransform>())
        rt->setSizeDelta(_sprite->size());
}

void Image::populate(UIDrawList& list, const GraphicContext& ctx)
{
    glm::vec4 color = _color * ctx.colorMultiplier;
    if (color.a <= 0.0f)
        return;
    PixelRect r = ctx.rect.screenRect();
    // Without a sprite texture the white one is used over its full UV range, so the quad shows the
    // plain colour.
    const std::shared_ptr<UITexture>& tex = (_sprite && _sprite->texture) ? _sprite->texture : UITexture::white();
    glm::vec2 texSize(tex->width(), tex->height());
    glm::vec2 uv0(0.0f), uv1(1.0f);
    if (_sprite && _sprite->texture) {
        uv0 = glm::vec2(_sprite->rect.x, _sprite->rect.y) / texSize;
        uv1 = glm::vec2(_sprite->rect.x + _sprite->rect.z, _sprite->rect.y + _sprite->rect.w) / texSize;
    }

    // Box and UVs shrink together, so the picture is cut off and not squeezed. With a 200 pixel
    // wide box, amount 0.25 and origin 1, x moves right by 150, the width becomes 50 and the UVs
    // keep the last quarter.
    if (_type == Type::FILLED) {
        float a = _fillAmount;
        if (a <= 0.0f)
            return;
        if (_fillMethod == FillMethod::HORIZONTAL) {
            float w = r.w * a, du = (uv1.x - uv0.x) * a;
            if (_fillOrigin == 0) {
                r.w = w;
                uv1.x = uv0.x + du;
            } else {
                r.x = r.right() - w;
                r.w = w;
                uv0.x = uv1.x - du;
            }
        } else {
            // Pixels run downwards, so filling from the bottom keeps the lower part.
            float h = r.h * a, dv = (uv1.y - uv0.y) * a;
            if (_fillOrigin == 0) {
                r.y = r.bottom() - h;
                r.h = h;
                uv0.y = uv1.y - dv;
            } else {
                r.h = h;
                uv1.y = uv0.y + dv;
            }
        }
        push(list, r, uv0, uv1, color, ctx.clip, tex);
        return;
    }

    // Slicing without a sprite or without borders would give the same picture as one stretched
    // quad.
    if (_type != Type::SLICED || !_sprite || _sprite->border == glm::vec4(0.0f)) {
        push(list, r, uv0, uv1, color, ctx.clip, tex);
        return;
    }

    // Nine-slice: corners keep their size (in canvas units), edges and centre stretch. A box
    // smaller than its borders shrinks the borders proportionally.
    glm::vec4 b = _sprite->border; // left, bottom, right, top in texture pixels
    glm::vec2 ps = ctx.rect.pixelScale();
    // Borders scale with the canvas: 10 texture pixels at a scale of 1.5 cover 15 screen pixels.
    float l = b.x * ps.x, rr = b.z * ps.x, t = b.w * ps.y, bo = b.y * ps.y;
    // Two 32 pixel borders in a 32 pixel box give k = 0.5, so each becomes 16 and the middle
    // column has no width; push then drops it. The sum check avoids dividing by zero.
    if (l + rr > r.w && l + rr > 0) {
        float k = r.w / (l + rr);
        l *= k;
        rr *= k;
    }
    if (t + bo > r.h && t + bo > 0) {
        float k = r.h / (t + bo);
        t *= k;
        bo *= k;
    }
    float xs[4] = {r.x, r.x + l, r.right() - rr, r.right()};
    float ys[4] = {r.y, r.y + t, r.bottom() - bo, r.bottom()};
    // UV cuts use the unscaled borders, so a shrunken corner still shows its whole art. Rows run
    // from the top down, which is why the top border comes first.
    float us[4] = {uv0.x, uv0.x + b.x / texSize.x, uv1.x - b.z / texSize.x, uv1.x};
    float vs[4] = {uv0.y, uv0.y + b.w / texSize.y, uv1.y - b.y / texSize.y, uv1.y};
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            PixelRect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
            push(list, cell, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}, color, ctx.clip, tex);
        }
    }
}

} // namespace engine
