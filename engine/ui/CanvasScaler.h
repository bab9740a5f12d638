#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"

namespace engine {

// Scales a canvas so that its reference resolution maps onto the screen. The factor blends the
// width ratio and the height ratio in log space: match 0 follows the width, 1 the height.
class CanvasScaler : public Component {
public:
    static constexpr glm::vec2 DEFAULT_REFERENCE{720.0f, 1280.0f};

    glm::vec2 referenceResolution() const { return _referenceResolution; }
    void setReferenceResolution(glm::vec2 r) { _referenceResolution = r; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void setMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }

    float scaleFactor(int screenWidth, int screenHeight) const;

private:
    glm::vec2 _referenceResolution = DEFAULT_REFERENCE;
    float _matchWidthOrHeight = 0.0f;
};

} // namespace engine
