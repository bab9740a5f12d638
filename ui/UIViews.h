#pragma once

namespace engine {
class Transform;
}

// The game scene's UI: its canvas with the screen and popup containers, the safe area and the
// toast. The views' templates register themselves, each from its own source (PopupTemplate).
struct UIViews {
    // Builds the canvas into the current scene and returns it.
    static engine::Transform* buildCanvas();
};
