#pragma once
#include <string>
#include <vector>

#include "ui/popups/OptionRows.h"
#include "ui/popups/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The settings' second page, opened from the last row of the settings: colour vision, reduced
// motion, sound captions and the language, and whatever other rows register (OptionRows). It
// slides in from the right as the settings do; the language picker opens over it.
class OptionsPopup : public SlidePopup {
public:
    static constexpr float PANEL_WIDTH = 560.0f;
    static constexpr float ROW_TOP = -170.0f;
    static constexpr float ROW_STEP = 104.0f;

    static engine::GameObject* build();

    void onEnable() override;
    bool backkey() override;
    void textsChanged() override;

    // Every row's value and colour again, after a press.
    void refreshRows();
    void showLanguages(bool shown);
    // An empty code goes back to the device's language. Applied at once to every open view.
    void pickLanguage(const std::string& code);

    struct RowView {
        OptionRow row;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> value;
    };
    std::vector<RowView> _rows;
    engine::Ref<engine::GameObject> _languagePanel;
    std::vector<std::pair<std::string, engine::Ref<engine::Button>>> _languageButtons;
};
