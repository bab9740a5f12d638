/*
 * Lays out one row of the level ladder and renumbers it on demand. The buttons are created once;
 * giving the row another index assigns them new levels, moves them to their mirrored or plain
 * places and aims each connector at the level before. Positions come from one function, so
 * neighbouring rows agree on where a connector ends.
 */
#include "ui/kit/ButtonIndexManager.h"

#include "engine/object/GameObject.h"
#include "ui/kit/ButtonManager.h"
#include "ui/kit/UIKit.h"

using namespace engine;

ButtonIndexManager* ButtonIndexManager::build(Transform* content)
{
    GameObject* root = UIKit::object("Row", content);
    root->getComponent<RectTransform>()->setSizeDelta({720.0f, HEIGHT});
    auto* row = root->addComponent<ButtonIndexManager>();
    // A zig-zag: the middle button stands higher than its neighbours.
    row->_buttonPositions = {{-205.0f, 100.0f}, {0.0f, 140.0f}, {205.0f, 100.0f}};
    for (int i = 0; i < BUTTONS; ++i) {
        ButtonManager* b = ButtonManager::build(&root->transform());
        auto* rt = b->getComponent<RectTransform>();
        rt->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rt->setPivot({0.5f, 0.5f});
        row->_buttons.emplace_back(b);
    }
    return row;
}

ButtonManager* ButtonIndexManager::button(int i) const
{
    return i >= 0 && i < getButtonCount() ? _buttons[static_cast<std::size_t>(i)].get() : nullptr;
}

// The caller must pass a valid i; unlike button(), this does not check it.
glm::vec2 ButtonIndexManager::buttonPosition(int index, int i) const
{
    glm::vec2 p = _buttonPositions[static_cast<std::size_t>(i)];
    if (_isRequireReverse && index % 2 == 1)
        p.x = -p.x;
    return p;
}

void ButtonIndexManager::setIndex(int index, int maxStage)
{
    _index = index;
    const bool mirrored = _isRequireReverse && index % 2 == 1;
    const int b = getButtonCount();
    for (int i = 0; i < b; ++i) {
        ButtonManager* button = this->button(i);
        if (!button)
            continue;
        // With three buttons, row 1 shows levels 4, 5 and 6.
        button->setButton(_index * b + i + 1, maxStage, mirrored);
        const glm::vec2 at = buttonPosition(index, i);
        button->getComponent<RectTransform>()->setAnchoredPosition(at);
        // The level before: the previous button of this row, or the last of the row below.
        const glm::vec2 before = i > 0 ? buttonPosition(index, i - 1)
                                       : buttonPosition(index - 1, b - 1) - glm::vec2(0.0f, HEIGHT);
        // Row 1's first button is mirrored to (205, 100) and level 3 lies at (205, -110), so the
        // connector runs (0, -210), straight down. Row 0's first button gets an offset too, but
        // level 1 shows no connector.
        button->setGuideLine(before.x - at.x, before.y - at.y);
    }
}
