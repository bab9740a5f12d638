/*
 * Passes a click on to onClick only while the button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::onPointerClick(PointerEventData&)
{
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    _onClick.invoke();
}

} // namespace engine
