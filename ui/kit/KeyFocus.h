#pragma once
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {
class Image;
class Transform;
} // namespace engine

// Moving through the buttons without a pointer: Tab (Shift+Tab back), the arrows or a pad's
// cross move a focus ring over every button a press would reach now (so never one behind a
// popup's dim), Enter, Space or the pad's A press the one in focus through the same hit test as a
// finger. The back key is the screen manager's, as ever. While a level is played the arrows and
// Space aim and throw, and on the stage ladder the arrows and Enter move its own cursor; Tab and
// Enter still reach the buttons there.
class KeyFocus : public engine::Component {
public:
    // Its own canvas, drawn over every view.
    static KeyFocus* build();
    static constexpr int SORTING_ORDER = 900;

    // A view that reads the keys itself for a moment (the settings waiting for the key to bind).
    static inline bool suspended = false;

    void lateUpdate() override;

    engine::GameObject* focused() const { return _focus.get(); }

    engine::Ref<engine::GameObject> _focus;
    engine::Ref<engine::Image> _ring;

private:
    void placeRing();
};
