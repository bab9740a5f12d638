/*
 * Scrolls a long column of equally high rows using only enough row objects to cover the viewport.
 * Row 0 is at the bottom, and the position is the distance in canvas units from its lower edge up
 * to the viewport's lower edge. Dragging, the wheel, direct jumps and the glide or spring in
 * update all change that position, and apply then turns it into the first row, the slot places and
 * the bindings. Speeds are in units per 1/60 s.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"

namespace engine {
namespace {

constexpr float REFERENCE_FRAME = 1.0f / 60.0f;
// A stalled frame (a breakpoint, a window drag) must not throw the list across the ladder.
constexpr float MAX_FRAMES_PER_STEP = 4.0f;
constexpr float STOP_SPEED = 0.05f;

// Frames of 1/60 s in this frame's real time.
float frames()
{
    // A stall of half a second counts as 4 frames, not 30.
    return std::clamp(Time::unscaledDeltaTime() / REFERENCE_FRAME, 0.0f, MAX_FRAMES_PER_STEP);
}

} // namespace

void RecyclingList::setRows(int count, float rowHeight, MakeRow make, BindRow bind)
{
    _rowCount = std::max(0, count);
    // The height is a divisor later on, so it is kept at 1 or more.
    _rowHeight = std::max(1.0f, rowHeight);
    _make = std::move(make);
    _bind = std::move(bind);
    if (!_content) {
        GameObject* content = ui::createObject("Content", &transform());
        auto* rt = content->getComponent<RectTransform>();
        // Tied to the viewport's bottom edge with a bottom pivot, so the content's y offset is
        // measured from that edge.
        rt->setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        rt->setPivot({0.5f, 0.0f});
        rt->setSizeDelta({0.0f, 0.0f});
        _content = rt;
    }
    ensureSlots();
    // Forced, because the same row numbers may now stand for different data.
    apply(true);
}

GameObject* RecyclingList::slot(int i) const
{
    return i >= 0 && i < slotCount() ? _slots[static_cast<std::size_t>(i)].get() : nullptr;
}

// A box without a height yet gets a layout pass first, as the slot count and the scroll range both
// depend on it.
float RecyclingList::viewportHeight()
{
    auto* rt = getComponent<RectTransform>();
    if (!rt)
        return 0.0f;
    if (rt->rectSize().y <= 0.0f) {
        if (Canvas* canvas = rt->canvas())
            canvas->layout();
    }
    return rt->rectSize().y;
}

float RecyclingList::endPosition()
{
    // Ten rows of 100 in a viewport of 350 end at 650 with no extra area; a list shorter than its
    // viewport ends at 0.
    const float end = _rowCount * _rowHeight - viewportHeight() + _extraArea;
    return std::max(0.0f, end);
}

int RecyclingList::maxFirst() const { return std::max(0, _rowCount - slotCount()); }

// Slots are only ever added: a smaller viewport or row count keeps the spare ones, and apply hides
// those without a row.
void RecyclingList::ensureSlots()
{
    if (!_make || !_content)
        return;
    const float view = viewportHeight();
    // Enough rows to cover the viewport at any offset within one row.
    const int wanted = std::max(1, static_cast<int>(std::ceil(view / _rowHeight)) + 1);
    bool added = false;
    while (slotCount() < wanted) {
        GameObject* row = _make(&_content->transform());
        if (!row)
            return;
        _slots.emplace_back(row);
        added = true;
    }
    if (added) {
        for (int k = 0; k < slotCount(); ++k) {
            if (auto* rt = slot(k)->getComponent<RectTransform>()) {
                rt->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
                rt->setPivot({0.5f, 0.0f});
            }
        }
        _content->setSizeDelta({0.0f, slotCount() * _rowHeight});
        // Rows move between slots when the count changes: bind them all afresh.
        _boundRows.assign(static_cast<std::size_t>(slotCount()), -1);
        // No first row is -1, so the next apply does its full pass even when not forced.
        _applied = -1;
    }
}

void RecyclingList::apply(bool force)
{
    if (!_content)
        return;
    _first = std::clamp(static_cast<int>(std::floor(_position / _rowHeight)), 0, maxFirst());
    // At position 250 with rows of 100 the first row is 2 and the content sits at -50, hiding the
    // lower half of that row. Between row changes this move is all that scrolling costs.
    _content->setAnchoredPosition({0.0f, _first * _rowHeight - _position});
    if (!force && _first == _applied)
        return;
    _applied = _first;
    // Row r lives on slot r mod n: when the list moves by a row only the slot that left one end
    // is bound again, at the other end; the rest keep their rows and only move.
    const int n = slotCount();
    _boundRows.resize(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        GameObject* s = slot(k);
        if (!s)
            continue;
        // The remainder can be negative in C++, hence the added n. With first row 3 and 5 slots,
        // slot 3 shows row 3 and slot 0 shows row 5.
        const int row = _first + ((k - _first) % n + n) % n;
        if (auto* rt = s->getComponent<RectTransform>())
            rt->setAnchoredPosition({0.0f, (row - _first) * _rowHeight});
        const bool shown = row < _rowCount;
        if (s->activeSelf() != shown)
            s->setActive(shown);
        int& bound = _boundRows[static_cast<std::size_t>(k)];
        if (shown && _bind && (force || bound != row))
            _bind(k, row);
        // A hidden slot forgets its row, so it is bound afresh when shown again.
        bound = shown ? row : -1;
    }
}

void RecyclingList::rebind() { apply(true); }

// A jump ends any glide or spring, which would otherwise carry the list away from the requested
// place.
void RecyclingList::setPosition(float position)
{
    _position = std::clamp(position, 0.0f, endPosition());
    _velocity = 0.0f;
    _isSpringBackZero = _isSpringBackMax = false;
    apply(false);
}

void RecyclingList::showRow(int row, float fromBottom) { setPosition(row * _rowHeight - fromBottom); }

// Moves the least distance that brings the row in; a row already in full view leaves position and
// glide untouched.
void RecyclingList::revealRow(int row)
{
    const float bottom = row * _rowHeight, top = bottom + _rowHeight, view = viewportHeight();
    if (bottom < _position)
        setPosition(bottom);
    else if (top > _position + view)
        setPosition(top - view);
}

int RecyclingList::lowestVisibleRow() { return std::clamp(static_cast<int>(std::floor(_position / _rowHeight)), 0, std::max(0, _rowCount - 1)); }

int RecyclingList::highestVisibleRow()
{
    const float top = _position + viewportHeight();
    // A row that merely touches the top edge does not count: a top of 500 with rows of 100 gives
    // row 4. An empty list gives 0.
    return std::clamp(static_cast<int>(std::ceil(top / _rowHeight)) - 1, 0, std::max(0, _rowCount - 1));
}

void RecyclingList::update()
{
    // Comes first because the viewport may have grown since the last frame.
    ensureSlots();
    const float f = frames();
    const float end = endPosition();
    if (!_isDrag) {
        if (_isSpringBackZero) {
            // The min, like the max below, lands the spring exactly on the end instead of
            // overshooting it.
            _position = std::min(0.0f, _position + _springValue * f);
            if (_position >= 0.0f)
                _isSpringBackZero = false;
        } else if (_isSpringBackMax) {
            _position = std::max(end, _position - _springValue * f);
            if (_position <= end)
                _isSpringBackMax = false;
        } else if (_velocity != 0.0f) {
            _position += _velocity * f;
            // The power makes slowing independent of frame rate: one frame of 1/30 s damps as much
            // as two of 1/60 s.
            _velocity *= std::pow(_deceleration, f);
            if (std::abs(_velocity) < STOP_SPEED)
                _velocity = 0.0f;
        }
        // Past an end: spring back, or stop there.
        if (_position < 0.0f) {
            _velocity = 0.0f;
            _isSpringBackZero = _isSpring;
            if (!_isSpring)
                _position = 0.0f;
        } else if (_position > end) {
            _velocity = 0.0f;
            _isSpringBackMax = _isSpring;
            if (!_isSpring)
                _position = end;
        }
    }
    apply(false);
}

void RecyclingList::onDisable()
{
    _velocity = 0.0f;
    // A drag flag left set would keep update from gliding or springing once the list is enabled
    // again.
    _isDrag = false;
}

void RecyclingList::onPointerDown(PointerEventData&) { _velocity = 0.0f; }

void RecyclingList::onBeginDrag(PointerEventData&)
{
    _isDrag = true;
    _velocity = 0.0f;
    _isSpringBackZero = _isSpringBackMax = false;
}

void RecyclingList::onDrag(PointerEventData& e)
{
    auto* rt = getComponent<RectTransform>();
    const float scale = rt ? rt->pixelScale().y : 1.0f;
    if (scale <= 0.0f)
        return;
    // Pixels run down; a finger moving down pulls the upper rows into view.
    const float units = e.delta.y / scale;
    const float view = viewportHeight();
    // A drag may pull the list half a viewport past either end; update brings it back after
    // release.
    _position = std::clamp(_position + units, -view * 0.5f, endPosition() + view * 0.5f);
    // The speed a release keeps, per 1/60 s.
    const float f = std::max(frames(), 0.25f);
    _velocity = units / f;
    apply(false);
}

// The speed of the last drag event stays, and update glides on with it.
void RecyclingList::onEndDrag(PointerEventData&) { _isDrag = false; }

void RecyclingList::onScroll(PointerEventData& e)
{
    // The wheel turned up climbs the list.
    setPosition(_position + e.scrollDelta.y * _wheelStep);
}

} // namespace engine
