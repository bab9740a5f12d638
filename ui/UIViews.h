#pragma once

namespace engine {
class Transform;
}

// The game scene's UI: its canvas with the screen and popup containers, the safe area, the toast,
// and the templates of the in-game screen and the popups it leads to, registered by name.
struct UIViews {
    // Idempotent; the game scene calls it when it registers itself.
    static void registerAll();
    // Builds the canvas into the current scene and returns it.
    static engine::Transform* buildCanvas();
};
