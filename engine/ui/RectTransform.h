#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;

// The 2D box of a UI object inside its parent's box. Anchors are fractions of the parent box,
// the pivot a fraction of this box; anchoredPosition places the pivot relative to the anchors'
// reference point and sizeDelta is how much larger than the anchor span the box is (all in
// canvas units, y up). The object's Transform contributes only its local scale, applied about
// the pivot; the box itself is owned here.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    glm::vec2 offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    glm::vec2 offsetMax() const { return offsetMin() + _sizeDelta; }

    void setAnchorMin(glm::vec2 v) { _anchorMin = v; }
    void setAnchorMax(glm::vec2 v) { _anchorMax = v; }
    void setAnchors(glm::vec2 min, glm::vec2 max) { _anchorMin = min; _anchorMax = max; }
    void setPivot(glm::vec2 v) { _pivot = v; }
    void setAnchoredPosition(glm::vec2 v) { _anchoredPosition = v; }
    void setSizeDelta(glm::vec2 v) { _sizeDelta = v; }
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);
    // Anchors at the parent's corners and zero offsets: the box fills its parent.
    void stretchToParent();

    // A box that bleeds is laid out against the whole screen, not its parent's box: a dim or a
    // backdrop reaches the edges while the view it belongs to keeps inside the safe area.
    bool bleeds() const { return _bleeds; }
    void setBleeds(bool bleeds) { _bleeds = bleeds; }

    // Results of the last layout pass of the owning canvas.
    glm::vec2 rectSize() const { return _layoutSize; }      // canvas units, before scale
    const PixelRect& screenRect() const { return _screenRect; } // pixels, y down
    glm::vec2 pixelScale() const { return _pixelScale; }     // pixels per canvas unit
    Canvas* canvas() const;
    // Written by the canvas's layout pass.
    void setLayoutResult(glm::vec2 size, glm::vec2 pixelScale, const PixelRect& screenRect)
    {
        _layoutSize = size;
        _pixelScale = pixelScale;
        _screenRect = screenRect;
    }

private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    bool _bleeds = false;

    glm::vec2 _layoutSize{0.0f};
    glm::vec2 _pixelScale{1.0f};
    PixelRect _screenRect;
};

} // namespace engine
