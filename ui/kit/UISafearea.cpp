/*
 * Fits the canvas to the screen's shape, keeps the panels clear of the safe-area insets and
 * applies the player's UI scale. A change of resolution sends update() through setScaleCanvas(),
 * which sets the scaler's reference resolution; applyInsets() and applyUiScale() then run every
 * frame. The resolutions, the shift and the UI scale live in one Shared record used by all
 * instances, where special values (zero, or -1 for the shift) mark what has not been worked out
 * yet. The panels' base offsets and the insets applied belong to each instance.
 */
#include "ui/kit/UISafearea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using engine::CanvasScaler;

UISafearea::Shared& UISafearea::st()
{
    static Shared s;
    return s;
}

void UISafearea::resetShared() { st() = Shared{}; }

std::string UISafearea::getScreenScale() { return "1.0|1.0"; }

// Reads "x|y": "0.9|1.0" gives (0.9, 1.0). Fewer than two parts give (1, 1), a part that is zero
// or not a number leaves its axis at 1, and parts after the second are ignored.
glm::vec2 UISafearea::parseScreenScale(const std::string& text)
{
    glm::vec2 out(1.0f);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    if (parts.size() < 2)
        return out;
    for (int i = 0; i < 2; ++i) {
        float v = std::strtof(parts[i].c_str(), nullptr);
        if (v != 0.0f)
            out[i] = v;
    }
    return out;
}

glm::vec2 UISafearea::getScreenScaleVector() { return parseScreenScale(getScreenScale()); }

glm::vec2 UISafearea::screenScale()
{
    if (st()._screenScale == glm::vec2(0.0f))
        st()._screenScale = getScreenScaleVector();
    if (st()._screenScale == glm::vec2(0.0f))
        return glm::vec2(1.0f);
    return st()._screenScale;
}

glm::vec2 UISafearea::defaultReferenceResolution()
{
    // Read once and kept, because setScaleCanvas() later overwrites the scaler's own value;
    // reading it again would scale an already scaled size.
    if (st()._defaultResolution == glm::vec2(0.0f)) {
        if (auto* scaler = engine::findObjectOfType<CanvasScaler>())
            st()._defaultResolution = scaler->referenceResolution();
    }
    return st()._defaultResolution;
}

glm::vec2 UISafearea::scaledResolution()
{
    // Zero means not known yet. It is also what callers get while there is no scaler or a size is
    // not positive, and they must then leave the canvas alone.
    if (st()._scaledResolution != glm::vec2(0.0f) || !engine::findObjectOfType<CanvasScaler>())
        return st()._scaledResolution;
    glm::vec2 d = defaultReferenceResolution();
    glm::vec2 sc = screenScale();
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (d.x <= 0 || d.y <= 0 || w <= 0 || h <= 0)
        return st()._scaledResolution;
    float s = std::max(1.0f / sc.x, 1.0f / sc.y);
    float b = d.y / d.x;
    float c = h / w;
    glm::vec2 r = d;
    // Only one side is stretched, to take on the screen's shape. With a 720x1280 reference and
    // scale 1, a 1080x2400 screen (c = 2.22, b = 1.78) gives 720x1600, and a 1200x1600 one gives
    // 960x1280.
    if (c > b)
        r.y = s * d.y * (c / b);
    else
        r.x = s * d.x * (b / c);
    st()._scaledResolution = r;
    return r;
}

glm::vec2 UISafearea::shiftValue()
{
    if (st()._shiftValue == glm::vec2(-1.0f)) {
        glm::vec2 r = scaledResolution();
        glm::vec2 sc = screenScale();
        // Half of what the scale takes off, for each side: 0.9 across a width of 720 gives 0.1 *
        // 360 = 36. A scale of 1 gives no shift.
        st()._shiftValue = glm::vec2((1.0f - sc.x) * (r.x * 0.5f), (1.0f - sc.y) * (r.y * 0.5f));
    }
    return st()._shiftValue;
}

engine::Insets UISafearea::insetsIn(float pixelScale)
{
    engine::Insets i = engine::Screen::safeInsets();
    if (pixelScale <= 0.0f)
        return {};
    // Whole canvas units, rounded outward: a part unit under the notch is still under it.
    return {std::ceil(i.top / pixelScale), std::ceil(i.right / pixelScale), std::ceil(i.bottom / pixelScale),
            std::ceil(i.left / pixelScale)};
}

float UISafearea::topBelowBanner(float bannerBottom, float pixelScale)
{
    if (pixelScale <= 0.0f || bannerBottom <= 0.0f)
        return 0.0f;
    // The panels already start below the top inset, so only the part of the banner beneath it
    // counts. A bottom at 250 with an inset of 100 and a scale of 1.5 gives 150 / 1.5 = 100; a
    // banner within the inset gives 0.
    const float below = bannerBottom - engine::Screen::safeInsets().top;
    return below > 0.0f ? std::ceil(below / pixelScale) : 0.0f;
}

void UISafearea::setUiScale(float scale) { st()._uiScale = std::clamp(scale, 0.5f, 2.0f); }
float UISafearea::uiScale() { return st()._uiScale; }

// The largest scale, up to the one asked for, at which content reaching `extent` from the centre
// stays within `room`; both are half sizes. An axis with no extent sets no limit.
float UISafearea::growth(glm::vec2 extent, glm::vec2 room, float scale)
{
    if (scale <= 1.0f)
        return 1.0f;
    float fit = scale;
    if (extent.x > 0.0f)
        fit = std::min(fit, room.x / extent.x);
    if (extent.y > 0.0f)
        fit = std::min(fit, room.y / extent.y);
    // Steps, so a view does not creep by fractions of a pixel as its content moves.
    return std::max(1.0f, std::floor(fit * 20.0f + 1e-3f) / 20.0f);
}

void UISafearea::awake() { setScaleCanvas(); }

void UISafearea::update()
{
    glm::vec2 now(engine::Screen::width(), engine::Screen::height());
    if (now != st()._lastResolution) {
        // Must be cleared before setScaleCanvas(), which would otherwise get the size kept for the
        // old screen.
        st()._scaledResolution = glm::vec2(0.0f);
        st()._lastResolution = now;
        setScaleCanvas();
    }
    // Insets come first, since they change the panels' boxes, which applyUiScale() takes as the
    // room to grow in.
    applyInsets();
    applyUiScale();
}

namespace {

// The drawn content of the view at `root`, as far as it reaches from the view's centre at scale 1
// (half width and height, pixels): what bleeds to the edges and what covers the whole view
// (backdrops, touch layers) is not the view's content.
glm::vec2 contentExtent(engine::Canvas& canvas, engine::Transform& root, glm::vec2 centre, float scale)
{
    const engine::PixelRect& box = root.gameObject().getComponent<engine::RectTransform>()->screenRect();
    glm::vec2 extent(0.0f);
    for (const engine::Canvas::Drawable& d : canvas.drawables()) {
        engine::GameObject& go = d.graphic->gameObject();
        bool inside = false, bleeds = false;
        // Climbs from the graphic to the root. A bleeding ancestor, the root included, rules the
        // graphic out, and so does never meeting the root.
        for (engine::Transform* t = &go.transform(); t && !inside; t = t->parent()) {
            if (auto* rt = t->gameObject().getComponent<engine::RectTransform>(); rt && rt->bleeds())
                bleeds = true;
            inside = t == &root;
        }
        if (!inside || bleeds || !go.activeInHierarchy() || !d.graphic->enabled())
            continue;
        const engine::PixelRect& r = go.getComponent<engine::RectTransform>()->screenRect();
        // Nearly the full box both ways counts as a backdrop; a full-width bar of lesser height is
        // still measured.
        if (r.w >= box.w * 0.98f && r.h >= box.h * 0.98f)
            continue;
        extent.x = std::max({extent.x, std::abs(r.x - centre.x), std::abs(r.right() - centre.x)});
        extent.y = std::max({extent.y, std::abs(r.y - centre.y), std::abs(r.bottom() - centre.y)});
    }
    // The rects were measured at the view's present scale. Dividing brings them back to scale 1,
    // so a view already grown does not count its own growth: 450 at 1.5 is 300.
    return extent / scale;
}

} // namespace

void UISafearea::applyUiScale()
{
    CanvasScaler* scaler = _canvasScaler.get();
    if (!scaler)
        return;
    const float s = uiScale();
    // Below 1 the canvas gets more room: the views lay themselves out smaller over it.
    const glm::vec2 scaled = scaledResolution();
    if (scaled != glm::vec2(0.0f)) {
        // At 0.8 a 720x1600 canvas becomes 900x2000. A scale of 1 or more leaves the size as it
        // is, as growth is done view by view below.
        const glm::vec2 wanted = scaled / std::min(1.0f, s);
        if (wanted != scaler->referenceResolution())
            scaler->setReferenceResolution(wanted);
    }
    auto* canvas = getComponent<engine::Canvas>();
    std::vector<engine::RectTransform*> panels;
    if (_panel)
        panels.push_back(_panel.get());
    for (auto& ref : _more)
        if (ref)
            panels.push_back(ref.get());
    const bool grows = s > 1.0f && canvas;
    // The views' own scale is left alone unless a UI scale above 1 grew them.
    if (!grows && !_grown)
        return;
    // Remembering the growth allows one more pass once the scale is back at 1 or below, and that
    // pass returns the views to 1.
    _grown = grows;
    // The rects read below must reflect this frame's layout.
    if (grows)
        canvas->layout();
    for (engine::RectTransform* panel : panels) {
        const engine::PixelRect& room = panel->screenRect();
        const glm::vec2 centre(room.x + room.w * 0.5f, room.y + room.h * 0.5f);
        for (engine::Transform* view : panel->transform().children()) {
            float k = 1.0f;
            if (grows && view->gameObject().activeInHierarchy()) {
                const float now = view->localScale().x > 0.0f ? view->localScale().x : 1.0f;
                // Each view gets its own factor, so a crowded one may grow less than its
                // neighbours. Inactive views are set to 1.
                k = growth(contentExtent(*canvas, *view, centre, now), {room.w * 0.5f, room.h * 0.5f}, s);
            }
            if (view->localScale() != glm::vec3(k, k, 1.0f))
                view->setLocalScale({k, k, 1.0f});
        }
    }
}

void UISafearea::applyInsets()
{
    CanvasScaler* scaler = _canvasScaler.get();
    // Without an enabled scaler a canvas unit is taken as one pixel.
    const float scale = scaler && scaler->enabled() ? scaler->scaleFactor(engine::Screen::width(), engine::Screen::height())
                                                    : 1.0f;
    const engine::Insets in = insetsIn(scale);
    // The same pixels make different units at another scale, so both must be unchanged to skip the
    // work.
    if (in == _applied && scale == _appliedScale)
        return;
    std::vector<engine::RectTransform*> panels;
    if (_panel)
        panels.push_back(_panel.get());
    for (auto& ref : _more)
        if (ref)
            panels.push_back(ref.get());
    if (_base.size() != panels.size()) {
        _base.clear();
        for (engine::RectTransform* p : panels)
            _base.emplace_back(p->offsetMin(), p->offsetMax());
    }
    for (std::size_t k = 0; k < panels.size(); ++k) {
        // Set from the stored offsets and not from the current ones, so new insets replace the old
        // instead of adding to them.
        panels[k]->setOffsetMin(_base[k].first + glm::vec2(in.left, in.bottom));
        panels[k]->setOffsetMax(_base[k].second - glm::vec2(in.right, in.top));
    }
    _applied = in;
    _appliedScale = scale;
}

void UISafearea::setScaleCanvas()
{
    if (!_canvasScaler)
        _canvasScaler = engine::findObjectOfType<CanvasScaler>();
    CanvasScaler* scaler = _canvasScaler.get();
    if (!scaler)
        return;
    glm::vec2 scaled = scaledResolution();
    // Zero means the size is not known yet; the scaler then keeps its own.
    if (scaled != scaler->referenceResolution() && scaled != glm::vec2(0.0f))
        scaler->setReferenceResolution(scaled);
    glm::vec2 shift = shiftValue();
    if (shift == glm::vec2(-1.0f))
        return;
    if (auto* panel = _panel.get()) {
        panel->setOffsetMin(panel->offsetMin() + shift);
        panel->setOffsetMax(panel->offsetMax() - shift);
    }
    // Backgrounds move outward by as much as the panel moves inward.
    for (auto& ref : _bg) {
        if (auto* bg = ref.get()) {
            bg->setOffsetMin(bg->offsetMin() - shift);
            bg->setOffsetMax(bg->offsetMax() + shift);
        }
    }
}
