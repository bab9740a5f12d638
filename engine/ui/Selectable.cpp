/*
 * Keeps a control's pressed and interactable state and shows it as a tint on a graphic. Pointer
 * and enable events change the flags, and each such change ends in refreshTint, which picks the
 * colour again from the current state.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::setInteractable(bool v)
{
    _interactable = v;
    if (!v)
        _pressed = false;
    refreshTint();
}

// One enabled, non-interactable group anywhere above blocks the control, whatever nearer groups
// say.
bool Selectable::isInteractable() const
{
    if (!_interactable)
        return false;
    for (Transform* t = &gameObject().transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable())
            return false;
    }
    return true;
}

void Selectable::setTargetGraphic(Graphic* g)
{
    _targetGraphic = g;
    refreshTint();
}

void Selectable::setColors(const Colors& c)
{
    _colors = c;
    refreshTint();
}

void Selectable::awake()
{
    // A graphic assigned before awake is kept.
    if (!_targetGraphic)
        _targetGraphic = getComponent<Graphic>();
}

void Selectable::onEnable() { refreshTint(); }

void Selectable::onDisable()
{
    _pressed = false;
    refreshTint();
}

void Selectable::onPointerDown(PointerEventData&)
{
    if (!isInteractable())
        return;
    _pressed = true;
    refreshTint();
}

// Has no interactable check, so a press is released even if the control was blocked meanwhile.
void Selectable::onPointerUp(PointerEventData&)
{
    _pressed = false;
    refreshTint();
}

void Selectable::refreshTint()
{
    Graphic* g = _targetGraphic.get();
    if (!g)
        return;
    // Disabled wins over pressed.
    g->setTint(!_interactable ? _colors.disabled : _pressed ? _colors.pressed : _colors.normal);
}

} // namespace engine
