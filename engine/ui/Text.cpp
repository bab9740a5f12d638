/*
 * Turns a label's settings into a shaped texture and queues it as one quad. On each draw,
 * populate() calls shaped(), which gathers the inputs that affect the shape into a Key and calls
 * TextShaper only when that key differs from the stored one, so the setters need no dirty flag.
 * The size scale is shared by all labels and enters through the key, so a change reaches a label
 * the next time it is shaped.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
float textSizeScale = 1.0f;
} // namespace

void Text::setSizeScale(float scale) { textSizeScale = std::clamp(scale, 0.5f, 2.0f); }
float Text::sizeScale() { return textSizeScale; }

Text::Key Text::currentKey() const
{
    Key k;
    const auto* rt = getComponent<RectTransform>();
    float scale = rt ? rt->pixelScale().y : 1.0f;
    k.text = _text;
    // Font size 24 at pixel scale 1.5 and size scale 1.25 gives pixelSize 45 and, because the text
    // is enlarged, ownSize 36. Without enlargement ownSize stays -1 and the first shrink loop in
    // shaped() is skipped.
    k.pixelSize = static_cast<int>(std::lround(_fontSize * scale * textSizeScale));
    if (textSizeScale > 1.0f && rt) {
        k.ownSize = static_cast<int>(std::lround(_fontSize * scale));
        // The 0.01 absorbs float error: a box computed as 199.995 wide counts as 200, not 199.
        k.boxWidth = static_cast<int>(std::floor(rt->screenRect().w + 0.01f));
        k.boxHeight = static_cast<int>(std::floor(rt->screenRect().h + 0.01f));
    }
    k.wrapWidth = (_wrap && rt) ? static_cast<int>(std::floor(rt->screenRect().w + 0.01f)) : 0;
    if (_shrinkToFit && rt) {
        // Zero turns the width check off, since a wrapping label is already broken to the box
        // width.
        k.fitWidth = _wrap ? 0 : static_cast<int>(std::floor(rt->screenRect().w + 0.01f));
        k.fitHeight = static_cast<int>(std::floor(rt->screenRect().h + 0.01f));
    }
    // Anchors run row by row, three to a row: MIDDLE_RIGHT is 5, so column 2 and row 1.
    int column = static_cast<int>(_alignment) % 3;
    k.align = column == 0 ? TextAlign::LEFT : column == 1 ? TextAlign::CENTER : TextAlign::RIGHT;
    k.rich = _richText;
    k.lineSpacing = _lineSpacing;
    k.language = _language.empty() ? FontLibrary::language() : _language;
    k.generation = FontLibrary::generation();
    return k;
}

const ShapedText& Text::shaped()
{
    Key k = currentKey();
    if (!(k == _shapedKey)) {
        TextStyle style;
        style.pixelSize = k.pixelSize;
        style.language = k.language;
        style.wrap = _wrap;
        style.wrapWidth = k.wrapWidth;
        style.align = k.align;
        style.richText = k.rich;
        style.lineSpacing = k.lineSpacing;
        _shape = TextShaper::shape(k.text, style);
        // A larger text size gives way to the box, as far back as the label's own size.
        if (k.ownSize > 0) {
            const auto overflows = [&] {
                return _shape.cutWord || _shape.width > k.boxWidth || _shape.height > k.boxHeight;
            };
            while (style.pixelSize > k.ownSize && overflows()) {
                // Steps of a sixteenth, at least 1: from 45 down to 36 it tries 43, 41, 39, 37,
                // then 36.
                style.pixelSize = std::max(k.ownSize, style.pixelSize - std::max(1, style.pixelSize / 16));
                _shape = TextShaper::shape(k.text, style);
            }
        }
        // A word cut in two reads worse than a smaller label ("Startseit" over "e"): shrink until
        // the widest word fits, down to a floor below which the cut is the lesser evil.
        const int own = k.ownSize > 0 ? k.ownSize : k.pixelSize;
        // An own size of 36 gives a floor of 25, or 21 when shrinking to fit; max keeps tiny sizes
        // from reaching 0.
        const int floor = std::max(1, own * (_shrinkToFit ? 6 : 7) / 10);
        const auto tooBig = [&] {
            return _shape.cutWord || (k.fitHeight > 0 && _shape.height > k.fitHeight) ||
                   (k.fitWidth > 0 && _shape.width > k.fitWidth);
        };
        while (tooBig() && style.pixelSize > floor) {
            style.pixelSize = std::max(floor, style.pixelSize - std::max(1, style.pixelSize / 16));
            _shape = TextShaper::shape(k.text, style);
        }
        // The key holds the requested size, not the shrunk one, so the next call matches it and
        // skips the search.
        _shapedKey = std::move(k);
    }
    return _shape;
}

glm::vec2 Text::preferredSize()
{
    const ShapedText& s = shaped();
    const auto* rt = getComponent<RectTransform>();
    glm::vec2 scale = rt ? rt->pixelScale() : glm::vec2(1.0f);
    if (scale.x == 0 || scale.y == 0)
        return glm::vec2(0.0f);
    return glm::vec2(s.width, s.height) / scale;
}

void Text::populate(UIDrawList& list, const GraphicContext& ctx)
{
    glm::vec4 color = _color * ctx.colorMultiplier;
    const ShapedText& s = shaped();
    if (!s.texture || color.a <= 0.0f)
        return;
    const PixelRect& r = ctx.rect.screenRect();
    int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - s.width) * 0.5f : r.right() - s.width;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - s.height) * 0.5f : r.bottom() - s.height;
    // Whole pixels keep glyphs sharp: the texture maps 1:1 onto the screen.
    PixelRect quad{std::round(x), std::round(y), static_cast<float>(s.width), static_cast<float>(s.height)};
    if (quad.intersect(ctx.clip).empty())
        return;
    list.commands.push_back({quad, glm::vec2(0.0f), glm::vec2(1.0f), color, ctx.clip, s.texture});
}

} // namespace engine
