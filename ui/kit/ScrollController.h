#pragma once
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class RecyclingList;
class Transform;
} // namespace engine

class ButtonIndexManager;
class ButtonManager;

// The stage ladder's list: the rows of level buttons over a recycling list, opened at the
// player's next level and re-centred whenever a level is cleared while it shows. On the desktop
// the arrow keys move a cursor over the levels, Page Up and Down move it a screen at a time and
// Enter starts the level under it.
class ScrollController : public engine::Component {
public:
    // Builds the list into `viewport` (a box that clips its rows).
    static ScrollController* build(engine::GameObject& viewport);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void setScroll(int maxStage);
    void refreshScroll();
    void init();

    // The first row shown, the last possible first row, and the rows, as the list holds them.
    int index() const;
    int maxIndex() const;
    int buttonsPerRow() const;
    int maxStage() const { return _maxStage; }
    engine::RecyclingList* list() const { return _list.get(); }
    // The button showing `level`, when its row is on screen.
    ButtonManager* buttonFor(int level) const;

    // The keyboard's cursor (0 while the keyboard has not been used).
    int cursor() const { return _cursor; }
    // Steps of the cursor: across (-1 left, 1 right, as drawn), up or down rows, a page.
    void moveCursor(int across, int rows);
    void pageCursor(int pages);
    // Starts the level under the cursor when it is open; false when it is locked.
    bool startCursor();

    std::vector<engine::Ref<ButtonIndexManager>> _indexManager;

private:
    void bindRow(int slot, int row);
    void warmNumberFonts();
    void showCursor();

    engine::Ref<engine::RecyclingList> _list;
    int _maxStage = 1000;
    int _cursor = 0;
    std::uint64_t _clearLevelHandle = 0;
};
