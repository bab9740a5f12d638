/*
 * Scrolls a content box by changing its anchored position, measuring in screen pixels and
 * converting to canvas units. Drag events move the content, clamp it and build up a velocity; once
 * the drag ends, update carries the motion on until it fades or hits an end. Range and position
 * are measured afresh from the laid-out boxes each time, so a resized content is picked up by the
 * next call.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::viewport() const
{
    if (RectTransform* v = _viewport.get())
        return v;
    return getComponent<RectTransform>();
}

ScrollRect::Range ScrollRect::range()
{
    Range r{};
    RectTransform* c = _content.get();
    RectTransform* v = viewport();
    if (!c || !v)
        return r;
    // The boxes are results of layout, so the canvas is asked to lay out first; otherwise a move
    // made just before would not show in them.
    if (Canvas* canvas = v->canvas())
        canvas->layout();
    const PixelRect& cr = c->screenRect();
    const PixelRect& vr = v->screenRect();
    // Content 1000 high in a viewport 400 high gives a slack of 600. With its top 150 pixels above
    // the viewport's, overrun.y is 150.
    r.slack = glm::max(glm::vec2(cr.w - vr.w, cr.h - vr.h), glm::vec2(0.0f));
    r.overrun = glm::vec2(vr.x - cr.x, vr.y - cr.y);
    return r;
}

void ScrollRect::moveContentPixels(glm::vec2 deltaDown)
{
    RectTransform* c = _content.get();
    if (!c)
        return;
    // Dividing by a zero scale would make the position infinite or undefined.
    glm::vec2 scale = c->pixelScale();
    if (scale.x == 0 || scale.y == 0)
        return;
    if (!_horizontal)
        deltaDown.x = 0;
    if (!_vertical)
        deltaDown.y = 0;
    // Pixels run down, canvas units up.
    c->setAnchoredPosition(c->anchoredPosition() + glm::vec2(deltaDown.x / scale.x, -deltaDown.y / scale.y));
}

void ScrollRect::clamp()
{
    Range r = range();
    // Overrun must lie in [0, slack] on both axes.
    glm::vec2 target = glm::clamp(r.overrun, glm::vec2(0.0f), r.slack);
    // With slack 600, an overrun of 650 gives 50 and moves the content down; an overrun of -20
    // gives -20 and moves it up.
    glm::vec2 fix = r.overrun - target; // positive: content must move right/down by that much
    if (fix != glm::vec2(0.0f)) {
        bool h = _horizontal, v = _vertical;
        // Both axes are unlocked for the correction, since moveContentPixels would otherwise
        // ignore a locked one. The user's settings come back right after.
        _horizontal = _vertical = true;
        moveContentPixels(fix);
        _horizontal = h;
        _vertical = v;
    }
}

float ScrollRect::verticalNormalizedPosition()
{
    Range r = range();
    // An overrun of 150 in a slack of 600 gives 0.75. Content that fits counts as being at the
    // top, which also avoids dividing by zero.
    return r.slack.y <= 0 ? 1.0f : 1.0f - std::clamp(r.overrun.y / r.slack.y, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float v)
{
    Range r = range();
    float want = (1.0f - std::clamp(v, 0.0f, 1.0f)) * r.slack.y;
    bool was = _vertical;
    _vertical = true;
    moveContentPixels({0.0f, r.overrun.y - want});
    _vertical = was;
    _onValueChanged.invoke();
}

// Runs from 0 at the left end to 1 at the right end, so unlike the vertical position it is not
// inverted.
float ScrollRect::horizontalNormalizedPosition()
{
    Range r = range();
    return r.slack.x <= 0 ? 0.0f : std::clamp(r.overrun.x / r.slack.x, 0.0f, 1.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float v)
{
    Range r = range();
    float want = std::clamp(v, 0.0f, 1.0f) * r.slack.x;
    bool was = _horizontal;
    _horizontal = true;
    moveContentPixels({r.overrun.x - want, 0.0f});
    _horizontal = was;
    _onValueChanged.invoke();
}

void ScrollRect::onBeginDrag(PointerEventData&)
{
    _dragging = true;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::onDrag(PointerEventData& e)
{
    moveContentPixels(e.delta);
    clamp();
    float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        // Smoothed, so one uneven event does not decide the flick.
        glm::vec2 v = e.delta / dt;
        // Half the old speed and half the new: from rest, an event at 600 pixels per second gives
        // 300.
        _velocity = glm::mix(_velocity, v, 0.5f);
    }
    _onValueChanged.invoke();
}

void ScrollRect::onEndDrag(PointerEventData&)
{
    _dragging = false;
    if (!_inertia)
        _velocity = glm::vec2(0.0f);
    clamp();
}

void ScrollRect::update()
{
    // During a drag the events move the content, so gliding waits for the end.
    if (_dragging || _velocity == glm::vec2(0.0f))
        return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0)
        return;
    glm::vec2 before = range().overrun;
    moveContentPixels(_velocity * dt);
    clamp();
    glm::vec2 after = range().overrun;
    // Raising the rate to the elapsed time makes the slowdown over a second independent of the
    // frame rate.
    _velocity *= std::pow(_decelerationRate, dt);
    // Stopped by an end, or too slow to see.
    if (glm::length(_velocity) < 1.0f || after == before)
        _velocity = glm::vec2(0.0f);
    _onValueChanged.invoke();
}

} // namespace engine
