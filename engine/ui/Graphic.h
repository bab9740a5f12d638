#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class RectTransform;

// What a drawable UI element hands the canvas during a draw pass.
struct GraphicContext {
    const RectTransform& rect;
    PixelRect clip;
    glm::vec4 colorMultiplier; // canvas-group alpha and selectable tint
};

// Base of everything the UI draws. Needs a RectTransform on the same object.
class Graphic : public Component {
public:
    glm::vec4 color() const { return _color; }
    void setColor(glm::vec4 c) { _color = c; }
    // Whether the element takes pointer hits (and so blocks what lies below it).
    bool raycastTarget() const { return _raycastTarget; }
    void setRaycastTarget(bool v) { _raycastTarget = v; }
    // A multiplier owned by the selectable driving this graphic (pressed or disabled tint).
    glm::vec4 tint() const { return _tint; }
    void setTint(glm::vec4 t) { _tint = t; }

    virtual void populate(UIDrawList& list, const GraphicContext& ctx) = 0;

protected:
    glm::vec4 _color{1.0f};
    glm::vec4 _tint{1.0f};
    bool _raycastTarget = true;
};

} // namespace engine
