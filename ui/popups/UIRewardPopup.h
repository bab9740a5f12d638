#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine

// The settings popup's reward panel: shows the diamonds the reward code brought and credits them
// each time it is shown.
class UIRewardPopup : public engine::Component {
public:
    static UIRewardPopup* build(engine::Transform* parent);

    void onEnable() override;
    void close();

    int reward = 0;
    engine::Ref<engine::Text> _txtReward;
};
