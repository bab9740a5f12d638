#pragma once
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "ui/popups/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The main menu's way into the level editor: go on with the level being edited, a blank level,
// a copy of any shipped level (chosen with the arrows), or one of the player's own levels, made
// here or shared with them, to edit or to play.
class CreatePopup : public Popup {
public:
    static engine::GameObject* build();
    static constexpr int ROWS = 4;

    void onEnable() override;

    void editBlank();
    void editCopy();
    void stepCopy(int by);
    void stepPage(int by);
    void editMine(int row);
    void playMine(int row);
    void editCurrent();

private:
    void refresh();
    void openEditor();

    int _copyLevel = 1;
    int _page = 0;
    std::vector<std::string> _mine;
    engine::Ref<engine::Text> _copyCaption;
    engine::Ref<engine::GameObject> _continue;
    std::vector<engine::Ref<engine::GameObject>> _rows;
    std::vector<engine::Ref<engine::Text>> _rowNames;
};
