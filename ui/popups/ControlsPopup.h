#pragma once
#include <array>
#include <cstdint>

#include "core/KeyBindings.h"
#include "ui/popups/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// "ControlsPopup", opened from the settings: the aim guide switch and the throwing keys. A key row
// waits for the next key pressed and binds it (a key another action had moves to that one); the
// back key gives up waiting. "Default keys" puts every key back. Each choice is in the settings
// file at once.
class ControlsPopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool backkey() override;

    void toggleGuide();
    void capture(KeyBindings::Action action);
    void resetKeys();
    bool capturing() const { return _capturing >= 0; }

    engine::Ref<engine::Button> _guide;
    engine::Ref<engine::Text> _guideState;
    std::array<engine::Ref<engine::Text>, KeyBindings::ACTION_COUNT> _caps;

private:
    void refresh();
    void stopCapture();
    int _capturing = -1;
    std::uint64_t _captureFrame = 0, _stoppedFrame = 0;
};
