/*
 * Gives the buttons a keyboard and pad focus, drawn as a ring on a canvas of its own. Each
 * lateUpdate() first lets a pointer press clear the focus, then works out which keys belong to it
 * at the moment, and only then asks the event system which controls can be reached. The keys
 * either move the focus or press the focused control, and placeRing() then fits the ring to the
 * result. The focus is checked against the fresh list before it is used, since a control can go
 * out of reach between frames.
 */
#include "ui/kit/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "core/InputManager.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UI.h"
#include "ui/UIManager.h"
#include "ui/kit/ScrollController.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UITextField.h"

using namespace engine;

namespace {

// Screen pixels with y growing downwards. The object must have a RectTransform, as the result of
// the lookup is used unchecked.
glm::vec2 centreOf(GameObject* o)
{
    const PixelRect& r = o->getComponent<RectTransform>()->screenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Reading order: rows from the top (within a few pixels), then from the left.
void sortForTab(std::vector<GameObject*>& controls)
{
    std::stable_sort(controls.begin(), controls.end(), [](GameObject* a, GameObject* b) {
        const glm::vec2 ca = centreOf(a), cb = centreOf(b);
        if (std::abs(ca.y - cb.y) > 8.0f)
            return ca.y < cb.y;
        return ca.x < cb.x;
    });
}

// The control nearest in a direction (pixels, y down), favouring the straight line.
GameObject* nearestToward(GameObject* from, glm::vec2 dir, const std::vector<GameObject*>& controls)
{
    const glm::vec2 c = centreOf(from);
    GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (GameObject* o : controls) {
        if (o == from)
            continue;
        const glm::vec2 d = centreOf(o) - c;
        const float along = glm::dot(d, dir);
        // Controls behind the focus, or level with it, are no candidates for this direction.
        if (along <= 1.0f)
            continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Distance off the line counts double. Going right, a control 100 straight ahead scores
        // 100, while one 60 ahead and 30 aside scores 60 + 2 * 30 = 120 and loses although it is
        // closer.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

// ScrollController reads the arrows and Enter itself unless a popup is open. The same test here
// keeps one key press from moving both its cursor and the ring.
bool ladderHasTheKeys()
{
    if (UIManager::Instance().isAlreadyPopup())
        return false;
    for (const auto& o : World::get().objects()) {
        if (auto* s = o->getComponent<ScrollController>(); s && s->isActiveAndEnabled())
            return true;
    }
    return false;
}

} // namespace

KeyFocus* KeyFocus::build()
{
    Canvas* canvas = ui::createCanvas("FocusCanvas", SORTING_ORDER);
    auto* focus = canvas->gameObject().addComponent<KeyFocus>();
    GameObject* ring = UIKit::object("FocusRing", &canvas->transform());
    // Four bars just outside the button's box, so the ring never hides its caption.
    const struct {
        // The anchors tie each bar to one edge of the ring, so the bars follow when the ring is
        // resized. The top and bottom bars reach RING_WIDTH past both sides to close the corners;
        // the side bars cover just the height.
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    } bars[] = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {-RING_WIDTH, 0.0f}, {RING_WIDTH, RING_WIDTH}},
                {{0.0f, 0.0f}, {1.0f, 0.0f}, {-RING_WIDTH, -RING_WIDTH}, {RING_WIDTH, 0.0f}},
                {{0.0f, 0.0f}, {0.0f, 1.0f}, {-RING_WIDTH, 0.0f}, {0.0f, 0.0f}},
                {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {RING_WIDTH, 0.0f}}};
    for (const auto& b : bars) {
        Image* bar = UIKit::picture("FocusBar", &ring->transform(), "", RING_COLOUR);
        auto* rt = bar->getComponent<RectTransform>();
        rt->setAnchors(b.anchorMin, b.anchorMax);
        rt->setOffsetMin(b.offsetMin);
        rt->setOffsetMax(b.offsetMax);
    }
    ring->setActive(false);
    focus->_ring = ring;
    return focus;
}

void KeyFocus::placeRing()
{
    GameObject* f = _focus.get();
    GameObject* ring = _ring.get();
    if (!ring)
        return;
    // While suspended the ring is only hidden. The focus itself is kept, so the ring comes back on
    // the same control afterwards.
    UIKit::setShown(ring, f != nullptr && !suspended);
    if (!f)
        return;
    const PixelRect& r = f->getComponent<RectTransform>()->screenRect();
    const float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
    auto* rt = ring->getComponent<RectTransform>();
    // The pixel box has y pointing down and anchors are shares of the screen with y pointing up,
    // hence the flip. On a screen 1000 high, a box at y 200 with height 100 gets anchors from 0.7
    // to 0.8.
    rt->setAnchors({r.x / w, 1.0f - (r.y + r.h) / h}, {(r.x + r.w) / w, 1.0f - r.y / h});
    rt->setOffsetMin({-RING_GAP, -RING_GAP});
    rt->setOffsetMax({RING_GAP, RING_GAP});
}

void KeyFocus::lateUpdate()
{
    if (suspended) {
        placeRing();
        return;
    }
    // A pointer that presses takes over from the keys: the ring goes until a key brings it back.
    bool pointer = Input::getMouseButtonDown(0);
    for (int i = 0; i < Input::touchCount(); ++i)
        pointer = pointer || Input::getTouch(i).phase == TouchPhase::BEGAN;
    if (pointer)
        _focus.reset();
    const bool playing = InputManager::playOpen();
    const bool ladder = ladderHasTheKeys();
    const bool arrows = !playing && !ladder;

    glm::vec2 dir(0.0f);
    if (arrows) {
        if (Input::getKeyDown(Key::LEFT) || Input::getPadButtonDown(PadButton::DPAD_LEFT))
            dir = {-1.0f, 0.0f};
        else if (Input::getKeyDown(Key::RIGHT) || Input::getPadButtonDown(PadButton::DPAD_RIGHT))
            dir = {1.0f, 0.0f};
        else if (Input::getKeyDown(Key::UP) || Input::getPadButtonDown(PadButton::DPAD_UP))
            dir = {0.0f, -1.0f};
        else if (Input::getKeyDown(Key::DOWN) || Input::getPadButtonDown(PadButton::DPAD_DOWN))
            dir = {0.0f, 1.0f};
    }
    const bool tab = Input::getKeyDown(Key::TAB);
    // Each key is held back only where something else uses it: Enter on the ladder, Space during
    // play, the pad's A in both. Enter can therefore still press a focused button during play.
    const bool press = (Input::getKeyDown(Key::RETURN) && !ladder) || (!playing && Input::getKeyDown(Key::SPACE)) ||
                       (!playing && !ladder && Input::getPadButtonDown(PadButton::A));
    // Finding what a press reaches lays out and hit-tests every view: done only while the ring
    // shows or a key asks for it, not on every frame of a game played with the mouse.
    if (!_focus && !tab && dir == glm::vec2(0.0f) && !press) {
        placeRing();
        return;
    }
    std::vector<GameObject*> controls = EventSystem::current().reachableControls();
    if (_focus && std::find(controls.begin(), controls.end(), _focus.get()) == controls.end())
        _focus.reset();
    // With nothing in focus, a press first shows where the ring is.
    if ((tab || dir != glm::vec2(0.0f) || (press && !_focus && !playing)) && !controls.empty()) {
        sortForTab(controls);
        if (!_focus) {
            // Shift+Tab enters the order from its end, any other key from its start.
            _focus = tab && Input::getKey(Key::SHIFT) ? controls.back() : controls.front();
        } else if (tab) {
            auto it = std::find(controls.begin(), controls.end(), _focus.get());
            const auto n = static_cast<std::ptrdiff_t>(controls.size());
            std::ptrdiff_t i = it - controls.begin();
            // The focus was found in the list above, so the index is valid. Adding n before
            // subtracting keeps it from going negative: of 5 controls, Shift+Tab on index 0 gives
            // (0 + 5 - 1) % 5 = 4.
            i = Input::getKey(Key::SHIFT) ? (i + n - 1) % n : (i + 1) % n;
            _focus = controls[static_cast<std::size_t>(i)];
        } else if (GameObject* next = nearestToward(_focus.get(), dir, controls)) {
            // An arrow with no control in its direction leaves the focus where it is; unlike Tab,
            // the arrows do not wrap round.
            _focus = next;
        }
    } else if (press && _focus && !findObjectOfType<UITextField>()) { // a text field takes Enter itself
        EventSystem::current().pressObject(_focus.get());
    }
    placeRing();
}
