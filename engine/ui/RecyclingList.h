#pragma once
#include <functional>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
class RectTransform;
class Transform;

// A vertical list of any number of equal rows drawn with only as many row objects as fit the
// viewport, plus one: when the list has moved by a whole row, the content shifts back by one row,
// and the row object that left at one end is moved to the other and bound to the row coming into
// view there. The number of UI objects depends on the viewport, never on the list's length.
//
// Row 0 sits at the bottom; scrolling up climbs the list. The list's own box is the viewport (give
// it a RectMask to clip the rows, and a graphic that takes hits so a drag on empty space counts).
// A finger drags the rows and flings them with inertia; beyond an end they spring back. The wheel
// moves the list by `wheelStep` per notch. Speeds are per frame of 1/60 s and scale with the real
// frame time, so a fling travels as far on any display.
class RecyclingList : public Component,
                      public IPointerDownHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IScrollHandler {
public:
    // Makes one row object under `content` (called as more are needed).
    using MakeRow = std::function<GameObject*(Transform* content)>;
    // Shows row `row` on row object `slot` (called only when the slot's row changes).
    using BindRow = std::function<void(int slot, int row)>;

    // The list's rows: how many, their height in canvas units, and how to make and fill them.
    void setRows(int count, float rowHeight, MakeRow make, BindRow bind);
    int rowCount() const { return _rowCount; }
    float rowHeight() const { return _rowHeight; }
    // Row objects alive.
    int slotCount() const { return static_cast<int>(_slots.size()); }
    GameObject* slot(int i) const;
    // The lowest row with an object (shown at the bottom of the content).
    int firstRow() const { return _first; }

    // Units scrolled from the start: 0 shows row 0 at the bottom edge of the viewport.
    float position() const { return _position; }
    // The furthest resting position (0 when every row fits).
    float endPosition();
    // Jumps there (held within the ends) and stops any movement.
    void setPosition(float position);
    // Jumps so that the bottom of `row` lies `fromBottom` units above the viewport's bottom.
    void showRow(int row, float fromBottom = 0.0f);
    // Scrolls the least that shows `row` whole.
    void revealRow(int row);
    // The rows visible now, bottom first (partly visible ones included).
    int lowestVisibleRow();
    int highestVisibleRow();
    float viewportHeight();
    // Binds every slot again, after the rows' data changed.
    void rebind();

    float velocity() const { return _velocity; } // units per 1/60 s, > 0 climbing
    bool isDragging() const { return _isDrag; }
    bool isSpringing() const { return _isSpringBackZero || _isSpringBackMax; }
    void stopMovement() { _velocity = 0.0f; }

    // Overscroll springs back at this speed (units per 1/60 s) rather than stopping hard.
    bool _isSpring = true;
    float _springValue = 50.0f;
    // How far past the last row the list may rest.
    float _extraArea = 0.0f;
    // Speed kept after each 1/60 s of free movement.
    float _deceleration = 0.98f;
    float _wheelStep = 120.0f;

    void update() override;
    void onDisable() override;

    void onPointerDown(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

private:
    void ensureSlots();
    // Places the content and rebinds the slots when the first row changed (or when forced).
    void apply(bool force);
    int maxFirst() const;

    int _rowCount = 0;
    float _rowHeight = 100.0f;
    MakeRow _make;
    BindRow _bind;
    Ref<RectTransform> _content;
    std::vector<Ref<GameObject>> _slots;
    std::vector<int> _boundRows; // the row each slot shows, -1 for none
    float _position = 0.0f;
    float _velocity = 0.0f;
    int _first = 0;
    int _applied = -1;
    bool _isDrag = false;
    bool _isSpringBackZero = false;
    bool _isSpringBackMax = false;
};

} // namespace engine
