#pragma once
#include <array>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {
class Image;
class Transform;
} // namespace engine

// What a throw with the keys or a pad shows over the play: the reticle where the ball will be
// aimed, the power bar of the held throw (five steps, as the swipe's powers) and, when the player
// turned it on and the game is a single player's, the dotted arc the ball would fly. Nothing of
// it takes a press, and all of it hides once a finger or the mouse plays.
class AimOverlay : public engine::Component {
public:
    static constexpr int GUIDE_DOTS = 8;
    // The arc shows the path up to this share, short of where the ball comes down.
    static constexpr float GUIDE_REACH = 0.75f;

    static AimOverlay* build(engine::Transform* parent);

    void lateUpdate() override;

    // How many dots the guide shows now (0 when hidden), for tests.
    int guideDotsShown() const;

    engine::Ref<engine::Image> _reticle, _bar;
    std::array<engine::Ref<engine::Image>, 5> _steps;
    std::array<engine::Ref<engine::Image>, GUIDE_DOTS> _dots;

private:
    void hideGuide();
};
