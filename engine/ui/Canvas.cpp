/*
 * Lays out a canvas's object tree in one depth-first walk and keeps the result as a list of
 * graphics, back to front. Drawing reads that list forwards, hit testing reads it backwards, and
 * both rerun the layout first, so neither works on old boxes. The walk computes with y up and
 * hands out pixel rectangles with y down. The static functions repeat this over the root canvases
 * in sorting order.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A box's placement during the walk: world point (pixels, y up) = origin + scale * local point,
// where local points are canvas units relative to the box's pivot.
struct Frame {
    glm::vec2 origin;
    glm::vec2 scale;
    glm::vec2 rmin;
    glm::vec2 rmax;
};

// What stays the same for the whole walk; `screen` is the parent frame for boxes that bleed.
struct Walk {
    int screenHeight;
    Frame screen;
    std::vector<Canvas::Drawable>& out;
};

PixelRect toPixels(const Frame& f, int screenHeight)
{
    glm::vec2 a = f.origin + f.scale * f.rmin;
    glm::vec2 b = f.origin + f.scale * f.rmax;
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative. The flip uses the top edge: on a 1280 pixel high screen, y 100 to 300 upwards
    // becomes y 980, height 200.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
}

// Clip, alpha and blocks are passed by value, so a change made here reaches this object's subtree
// but not its siblings. An object without a RectTransform hands its parent's frame on unchanged,
// and its graphics are not listed.
void visit(GameObject& go, const Frame& outer, PixelRect clip, float alpha, bool blocks, Walk& walk)
{
    Frame frame = outer;
    RectTransform* rt = go.getComponent<RectTransform>();
    if (rt) {
        const Frame& parent = rt->bleeds() ? walk.screen : outer;
        glm::vec2 psize = parent.rmax - parent.rmin;
        // For a parent reaching from -360 to 360, anchors 0 and 1 span 720; a sizeDelta of -40
        // leaves 680, and with pivot 0.5 the box runs from -340 to 340.
        glm::vec2 amin = parent.rmin + rt->anchorMin() * psize;
        glm::vec2 amax = parent.rmin + rt->anchorMax() * psize;
        glm::vec2 size = (amax - amin) + rt->sizeDelta();
        glm::vec2 pivotPos = amin + (amax - amin) * rt->pivot() + rt->anchoredPosition();
        glm::vec3 ls = go.transform().localScale();
        frame.origin = parent.origin + parent.scale * pivotPos;
        frame.scale = parent.scale * glm::vec2(ls.x, ls.y);
        frame.rmin = -size * rt->pivot();
        frame.rmax = size * (glm::vec2(1.0f) - rt->pivot());
        rt->setLayoutResult(size, frame.scale, toPixels(frame, walk.screenHeight));
    }
    if (auto* group = go.getComponent<CanvasGroup>(); group && group->enabled()) {
        // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, while blocking once switched off
        // cannot come back deeper down.
        alpha *= group->alpha();
        blocks = blocks && group->blocksRaycasts();
    }
    if (rt) {
        for (Graphic* g : go.getComponents<Graphic>()) {
            if (g->enabled())
                walk.out.push_back({g, clip, alpha, blocks});
        }
        // Narrowed only after the object's own graphics are listed, so a mask cuts its children
        // and not itself.
        if (auto* mask = go.getComponent<RectMask>(); mask && mask->enabled())
            clip = clip.intersect(rt->screenRect());
    }
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.activeSelf() && !c.isDestroyPending())
            visit(c, frame, clip, alpha, blocks, walk);
    }
}

bool contains(const PixelRect& r, glm::vec2 p)
{
    // Right and bottom edges are excluded, so two boxes that share an edge never both contain a
    // point on it.
    return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

} // namespace

void Canvas::layout()
{
    _screenWidth = Screen::width();
    _screenHeight = Screen::height();
    auto* scaler = getComponent<CanvasScaler>();
    _scaleFactor = (scaler && scaler->enabled()) ? scaler->scaleFactor(_screenWidth, _screenHeight) : 1.0f;
    _size = glm::vec2(_screenWidth, _screenHeight) / _scaleFactor;

    // The canvas box is the screen itself: whatever the authored values say, its box stretches
    // over a parent frame that is exactly the screen (origin bottom left, y up).
    if (auto* rt = getComponent<RectTransform>())
        rt->stretchToParent();
    Frame screenFrame{glm::vec2(0.0f), glm::vec2(_scaleFactor), glm::vec2(0.0f), _size};
    _drawables.clear();
    Walk walk{_screenHeight, screenFrame, _drawables};
    PixelRect screen{0, 0, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
    visit(gameObject(), screenFrame, screen, 1.0f, true, walk);
}

void Canvas::buildDrawList(UIDrawList& list)
{
    layout();
    list.screenWidth = _screenWidth;
    list.screenHeight = _screenHeight;
    for (const Drawable& d : _drawables) {
        Graphic* g = d.graphic;
        auto* rt = g->getComponent<RectTransform>();
        // Graphics masked away completely are dropped before they produce any quads.
        if (!rt || d.clip.empty())
            continue;
        GraphicContext ctx{*rt, d.clip, g->tint() * glm::vec4(1.0f, 1.0f, 1.0f, d.alpha)};
        g->populate(list, ctx);
    }
}

GameObject* Canvas::raycast(glm::vec2 pixel)
{
    layout();
    for (auto it = _drawables.rbegin(); it != _drawables.rend(); ++it) {
        Graphic* g = it->graphic;
        // Alpha is not consulted, so a fully faded graphic still takes hits unless its group stops
        // blocking.
        if (!g->raycastTarget() || !it->blocksRaycasts)
            continue;
        auto* rt = g->getComponent<RectTransform>();
        if (rt && contains(rt->screenRect(), pixel) && contains(it->clip, pixel))
            return &g->gameObject();
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::activeCanvases()
{
    std::vector<Canvas*> out;
    for (Canvas* c : findObjectsOfType<Canvas>()) {
        if (!c->enabled() || c->gameObject().isDestroyPending())
            continue;
        // A canvas below another one is already reached by the outer canvas's walk; listing it too
        // would draw it twice.
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            nested = t->gameObject().getComponent<Canvas>() != nullptr;
        if (!nested)
            out.push_back(c);
    }
    // Stable, so canvases with equal order keep the sequence in which they were found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void Canvas::buildAll(UIDrawList& list)
{
    list.clear();
    list.screenWidth = Screen::width();
    list.screenHeight = Screen::height();
    for (Canvas* c : activeCanvases())
        c->buildDrawList(list);
}

GameObject* Canvas::raycastAll(glm::vec2 pixel)
{
    auto canvases = activeCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = (*it)->raycast(pixel))
            return hit;
    }
    return nullptr;
}

} // namespace engine
