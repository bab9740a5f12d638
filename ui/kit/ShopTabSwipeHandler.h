#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

class UIShopPopup;

// A horizontal swipe over the shop moves to the neighbouring tab: right towards diamonds, left
// towards balls. A gesture that drifts 150 pixels up or down is not a swipe.
class ShopTabSwipeHandler : public engine::Component {
public:
    static constexpr float DISTANCE = 150.0f; // pixels

    void update() override;
    // One step of the gesture at `at` (pixels); what update() does with the frame's pointer.
    void began(glm::vec2 at);
    void moved(glm::vec2 at);

    engine::Ref<UIShopPopup> _shopPopup;
    float _touchBeganX = -1.0f, _touchBeganY = -1.0f;
    glm::vec2 position{0.0f};

private:
    void judge();
};
