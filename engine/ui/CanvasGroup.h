#pragma once
#include "engine/object/Component.h"

namespace engine {

// Fades, disables or makes click-through a whole subtree at once (popups fading in, a panel
// locked while a request runs).
class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void setAlpha(float a) { _alpha = a; }
    bool interactable() const { return _interactable; }
    void setInteractable(bool v) { _interactable = v; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void setBlocksRaycasts(bool v) { _blocksRaycasts = v; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

} // namespace engine
