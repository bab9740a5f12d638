#pragma once
#include "engine/render/Material.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace app {

// The game's painted look, all drawn in code: ball designs, can finishes, the two backdrops and
// the ground pieces. Pictures are made once and shared.
class Looks {
public:
    enum class CanLook { NORMAL, WOOD, IRON, WARNING };
    enum class Backdrop { OUTSIDE, CIRCUS };
    enum class Ground { NORMAL, PLATE, DRUM };

    // One design for each ball of the shop (Def::BALL_PRODUCT_COUNT); other numbers wrap round.
    static engine::Material ball(int design);
    // The colour of ball `design` at texture point `uv` (u round the ball, v pole to pole).
    static glm::vec4 ballColor(int design, glm::vec2 uv);
    // `variant` picks among the label colours of normal cans.
    static engine::Material can(CanLook look, int variant = 0);
    static engine::Material plate();
    static engine::Material board(const glm::vec4& color);
    static engine::Material wood();

    // The clear colour that goes with a backdrop's sky.
    static glm::vec4 sky(Backdrop backdrop);
    // A backdrop: far scenery facing the camera, set at the given distance down +z. Also sets
    // the main camera's clear colour to its sky when a camera exists.
    static engine::GameObject* buildBackdrop(Backdrop backdrop, float distance = 30.0f, engine::Transform* parent = nullptr);
    // A floor at y = 0 with its surroundings.
    static engine::GameObject* buildGround(Ground ground, engine::Transform* parent = nullptr);
};

} // namespace app
