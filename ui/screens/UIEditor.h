#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/object/Object.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
class LevelEditor;

// The level editor "EditorScene", over the game scene's board as the player's camera sees it: a
// palette of every object kind (a page at a time), a tap on the field places the chosen kind or
// picks the piece under the finger, a drag moves it, the tool row (and the arrow and page keys,
// Backspace) turns, raises, lowers and deletes it, undo and redo; the rules panel sets the
// level's kind, balls or time, mission, wind, backdrop, ground and hard flag. Save keeps it
// among the player's levels, Test plays it, Prove lets the bot prove it.
class UIEditor : public UIScreen {
public:
    static engine::GameObject* build();
    static constexpr int PALETTE_PAGE = 4;
    static constexpr int RULE_ROWS = 8;
    static constexpr float TURN_DEGREES = 15.0f;
    static constexpr float RAISE_METRES = 0.05f;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool backkey() override;

    // The board point (x, z) under a screen point (fractions), on the ground; none off the field.
    static std::optional<glm::vec2> boardPoint(glm::vec2 screen);
    // The object drawn nearest a screen point, within reach; -1 for none.
    static int objectUnder(const LevelEditor& editor, glm::vec2 screen);

    void pickKind(int slot);
    void turnPage(int by);
    void toolTurn(float degrees);
    void toolRaise(float metres);
    void toolDelete();
    void undo();
    void redo();
    void toggleRules();
    void stepRule(int row, int by);
    void save();
    void test();
    void prove();

    int selected() const { return _selected; }
    int chosenKind() const { return _kind; }

private:
    void onTouch(engine::TouchPhase phase, int id, float x, float y, float dx, float dy);
    void refresh();
    // The name it is saved under: its own, or the first "level-N" free.
    std::string saveName() const;
    void status(const std::string& text);

    int _page = 0;
    int _kind = -1;     // the palette's chosen kind, -1 for none
    int _selected = -1; // the piece picked on the board
    bool _dragging = false;
    glm::vec2 _dragAt{0.0f};
    std::uint64_t _touchHandle = 0;
    engine::Ref<engine::Text> _title, _status;
    std::vector<engine::Ref<engine::Button>> _palette;
    engine::Ref<engine::GameObject> _rules;
    std::vector<engine::Ref<engine::GameObject>> _ruleRows;
    std::vector<engine::Ref<engine::Text>> _ruleNames, _ruleValues;
    std::vector<std::string> _ruleKeys;
};
