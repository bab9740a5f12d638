#pragma once
#include "engine/object/Object.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The settings' display page, over the settings panel: the UI scale and the text size, each
// stepped by 10 % between 80 and 150 % with "-" and "+" and applied at once (`DisplaySettings`).
class UIDisplayPopup : public Popup {
public:
    static constexpr const char* NAME = "DisplayPopup";

    static engine::GameObject* build();
    void onEnable() override;

    void step(bool uiScale, int by);

private:
    void refresh();
    engine::Ref<engine::Text> _uiScale, _textSize;
};
