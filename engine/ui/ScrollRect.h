#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Drags a content box inside a viewport box, clamped so the content never leaves a gap at the
// edges (content smaller than the viewport sticks to its top-left). The viewport clips drawing
// and hits when it carries a RectMask.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content() const { return _content.get(); }
    void setContent(RectTransform* c) { _content = c; }
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { _viewport = v; }
    bool horizontal() const { return _horizontal; }
    void setHorizontal(bool v) { _horizontal = v; }
    bool vertical() const { return _vertical; }
    void setVertical(bool v) { _vertical = v; }

    // 0 at the bottom (right) end, 1 at the top (left) end.
    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition();
    void setHorizontalNormalizedPosition(float v);

    // After a flick the content keeps moving and slows down; the rate is the fraction of speed
    // left after one second (real time, so it also glides while the game is paused).
    bool inertia() const { return _inertia; }
    void setInertia(bool v) { _inertia = v; }
    float decelerationRate() const { return _decelerationRate; }
    void setDecelerationRate(float r) { _decelerationRate = r; }
    glm::vec2 velocity() const { return _velocity; }
    void stopMovement() { _velocity = glm::vec2(0.0f); }

    Delegate<>& onValueChanged() { return _onValueChanged; }

    void update() override;

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;

    // Pulls the content back inside its limits (after a drag, or after the content resized).
    void clamp();

private:
    // How far (pixels) the content may travel on each axis, and where it is now in that range.
    struct Range {
        glm::vec2 slack;    // content size - viewport size, at least 0
        glm::vec2 overrun;  // x: content left beyond viewport left; y: content top above viewport top
    };
    Range range();
    void moveContentPixels(glm::vec2 deltaDown);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    bool _dragging = false;
    glm::vec2 _velocity{0.0f}; // pixels per second, y down
    Delegate<> _onValueChanged;
};

} // namespace engine
