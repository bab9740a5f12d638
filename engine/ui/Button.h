#pragma once
#include "engine/object/Delegate.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises onClick when a press that began on the button is released over it without turning into
// a drag.
class Button : public Selectable, public IPointerClickHandler {
public:
    Delegate<>& onClick() { return _onClick; }
    void onPointerClick(PointerEventData& e) override;

private:
    Delegate<> _onClick;
};

} // namespace engine
