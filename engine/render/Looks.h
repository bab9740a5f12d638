#pragma once
#include "engine/render/Material.h"

namespace engine {

class GameObject;
class Transform;

// The game's painted look, all drawn in code: ball designs, can finishes, the two backdrops and
// the ground pieces. Pictures are made once and shared.
class Looks {
public:
    static constexpr int BALL_DESIGN_COUNT = 14;
    enum class CanLook { NORMAL, WOOD, IRON, WARNING };
    enum class Backdrop { OUTSIDE, CIRCUS };
    enum class Ground { NORMAL, PLATE, DRUM };

    // Design 0..13; other numbers wrap round.
    static Material ball(int design);
    // `variant` picks among the label colours of normal cans.
    static Material can(CanLook look, int variant = 0);
    static Material plate();
    static Material board(const glm::vec4& color);
    static Material wood();

    // A backdrop: far scenery facing the camera, set at the given distance down +z. Also sets
    // the main camera's clear colour to its sky when a camera exists.
    static GameObject* buildBackdrop(Backdrop backdrop, float distance = 30.0f, Transform* parent = nullptr);
    // A floor at y = 0 with its surroundings.
    static GameObject* buildGround(Ground ground, Transform* parent = nullptr);
};

} // namespace engine
