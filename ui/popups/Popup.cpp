/*
 * Gives popups their shared behaviour: the dim layer, closing after a wait, and a side panel that
 * slides. closeAfter() starts a routine that waits and then closes or deactivates the popup. For a
 * SlidePopup, sidePanel() must run in the build first, then slideIn() on enable; _closeAble turns
 * true only when that slide ends, and closePopup() does nothing until then.
 */
#include "ui/popups/Popup.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

void Popup::opened(const Opening& opening)
{
    setIsPopup(true);
    if (opening.dim >= 0.0f)
        _dim = UIKit::dim(&transform(), opening.dim);
}

Image* Popup::panel(glm::vec2 pos, glm::vec2 size, glm::vec2 anchor)
{
    Image* p = UIKit::frame("Panel", &transform(), "panel");
    UIKit::place(*p, anchor, pos, size);
    return p;
}

void Popup::closeAfter(double seconds, TimeKind kind) { startRoutine(closeLater(seconds, kind)); }

Routine Popup::closeLater(double seconds, TimeKind kind)
{
    co_await (kind == REAL_TIME ? waitSecondsRealtime(seconds) : waitSeconds(seconds));
    UIManager& ui = UIManager::Instance();
    // Under another popup it only deactivates itself, so the one on top stays.
    if (ui.topPopup() == this)
        closeWithoutSound();
    else
        gameObject().setActive(false);
    timedOut();
}

void Notice::onEnable()
{
    // At scale 0 a game-time wait would never end, hence the real-time one.
    Time::setTimeScale(0.0f);
    closeAfter(SHOW_SECONDS, REAL_TIME);
}

void Notice::onDisable() { Time::setTimeScale(1.0f); }

RectTransform* SlidePopup::sidePanel(Image* panel, Side side, float width)
{
    _side = side;
    _width = width;
    auto* rt = panel->getComponent<RectTransform>();
    const float edge = side == Side::LEFT ? 0.0f : 1.0f;
    rt->setAnchors({edge, 0.0f}, {edge, 1.0f});
    // The pivot on the panel's right edge either way: from the left x = 0 hides it and x = its
    // width shows it all; from the right x = 0 shows it and x = its width hides it.
    rt->setPivot({1.0f, 0.5f});
    rt->setSizeDelta({width, 0.0f});
    rt->setAnchoredPosition({0.0f, 0.0f});
    panel->setRaycastTarget(true);
    _panel = rt;
    return rt;
}

void SlidePopup::place(float in)
{
    // With width 560 and in = 0.25, x is 140 from the left and 420 from the right.
    if (_panel)
        _panel->setAnchoredPosition({_side == Side::LEFT ? _width * in : _width * (1.0f - in), 0.0f});
}

void SlidePopup::slideIn()
{
    _closeAble = false;
    stopRoutine(_slide);
    _slide = startRoutine(slide(true));
}

Routine SlidePopup::slide(bool in)
{
    place(in ? 0.0f : 1.0f);
    for (float t = 0.0f;;) {
        co_await endOfFrame();
        t += Time::deltaTime();
        // At 0.05 s p is 0.25; the cap makes the last step land exactly on 1.
        const float p = std::min(t / SLIDE_SECONDS, 1.0f);
        place(in ? p : 1.0f - p);
        if (p >= 1.0f)
            break;
    }
    if (in)
        _closeAble = true;
    else
        close();
}

void SlidePopup::closePopup()
{
    if (!_closeAble)
        return;
    // Cleared at once, so later drag events of the same swipe don't start the slide again.
    _closeAble = false;
    stopRoutine(_slide);
    _slide = startRoutine(slide(false));
}

bool SlidePopup::backkey()
{
    closePopup();
    return true;
}

void SlidePopup::onPointerDown(PointerEventData& e) { _touchBeganX = e.position.x; }

void SlidePopup::onDrag(PointerEventData& e)
{
    const float moved = e.position.x - _touchBeganX;
    if (_side == Side::LEFT ? moved <= -SWIPE_PIXELS : moved >= SWIPE_PIXELS)
        closePopup();
}
