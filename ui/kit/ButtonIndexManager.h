#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class ButtonManager;

// One row of the stage ladder: a few level buttons along a zig-zag, every second row mirrored so
// the path snakes up the ladder. Row i shows levels i * count + 1 onwards.
class ButtonIndexManager : public engine::Component {
public:
    static constexpr int BUTTONS = 3;
    static constexpr float HEIGHT = 210.0f;

    static ButtonIndexManager* build(engine::Transform* content);

    void setIndex(int index, int maxStage);
    int getButtonCount() const { return static_cast<int>(_buttons.size()); }
    int index() const { return _index; }
    ButtonManager* button(int i) const;
    // Where button i of row `index` sits in its row (x mirrored on odd rows).
    glm::vec2 buttonPosition(int index, int i) const;

    bool _isRequireReverse = true;
    std::vector<engine::Ref<ButtonManager>> _buttons;
    std::vector<glm::vec2> _buttonPositions;

private:
    int _index = -1;
};
