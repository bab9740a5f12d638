#include "ui/kit/UISafearea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using engine::CanvasScaler;

UISafearea::Shared& UISafearea::st()
{
    static Shared s;
    return s;
}

void UISafearea::resetShared() { st() = Shared{}; }

std::string UISafearea::getScreenScale() { return "1.0|1.0"; }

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
    if (st()._defaultResolution == glm::vec2(0.0f)) {
        if (auto* scaler = engine::findObjectOfType<CanvasScaler>())
            st()._defaultResolution = scaler->referenceResolution();
    }
    return st()._defaultResolution;
}

glm::vec2 UISafearea::scaledResolution()
{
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
    const float below = bannerBottom - engine::Screen::safeInsets().top;
    return below > 0.0f ? std::ceil(below / pixelScale) : 0.0f;
}

void UISafearea::awake() { setScaleCanvas(); }

void UISafearea::update()
{
    glm::vec2 now(engine::Screen::width(), engine::Screen::height());
    if (now != st()._lastResolution) {
        st()._scaledResolution = glm::vec2(0.0f);
        st()._lastResolution = now;
        setScaleCanvas();
    }
    applyInsets();
}

void UISafearea::applyInsets()
{
    CanvasScaler* scaler = _canvasScaler.get();
    const float scale = scaler && scaler->enabled() ? scaler->scaleFactor(engine::Screen::width(), engine::Screen::height())
                                                    : 1.0f;
    const engine::Insets in = insetsIn(scale);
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
    if (scaled != scaler->referenceResolution() && scaled != glm::vec2(0.0f))
        scaler->setReferenceResolution(scaled);
    glm::vec2 shift = shiftValue();
    if (shift == glm::vec2(-1.0f))
        return;
    if (auto* panel = _panel.get()) {
        panel->setOffsetMin(panel->offsetMin() + shift);
        panel->setOffsetMax(panel->offsetMax() - shift);
    }
    for (auto& ref : _bg) {
        if (auto* bg = ref.get()) {
            bg->setOffsetMin(bg->offsetMin() - shift);
            bg->setOffsetMax(bg->offsetMax() + shift);
        }
    }
}
