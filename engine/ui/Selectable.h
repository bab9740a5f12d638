#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// A control the player can press: tracks the pressed state and tints its target graphic
// (normal, pressed, disabled). Not interactable, or under a non-interactable canvas group, it
// ignores presses.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    struct Colors {
        glm::vec4 normal{1.0f};
        glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
        glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool interactable() const { return _interactable; }
    void setInteractable(bool v);
    // The own flag and every canvas group above.
    bool isInteractable() const;
    bool isPressed() const { return _pressed; }

    Graphic* targetGraphic() const { return _targetGraphic.get(); }
    void setTargetGraphic(Graphic* g);
    const Colors& colors() const { return _colors; }
    void setColors(const Colors& c);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;

protected:
    void refreshTint();

    bool _interactable = true;
    bool _pressed = false;
    Ref<Graphic> _targetGraphic;
    Colors _colors;
};

} // namespace engine
