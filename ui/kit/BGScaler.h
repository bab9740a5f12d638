#pragma once
#include "engine/object/Component.h"

// Stretches the 3D background sideways to the screen's aspect ratio; at the 9:16 portrait
// aspect the scale is 1.
class BGScaler : public engine::Component {
public:
    static constexpr float PORTRAIT_ASPECT = 0.5625f;

    float targetScreenX = 0.0f;
    float targetScreenY = 0.0f;

    void update() override;
};
