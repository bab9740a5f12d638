#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {
class Rigidbody;
}

// Base of every object a level places: remembers the placed pose so it can be put back, carries
// the three per-object values of the level record and the ext-position marker (the far end of a
// movement path).
class Obstacle : public engine::Component {
public:
    // The kind of a placed object; also the index of its template in the "Obstacle" table.
    enum ObstacleType : std::int32_t {
        CAN = 0, CAN_WOOD = 1, CAN_IRON = 2, PANEL3 = 3, PANEL4 = 4, PANEL5 = 5, PANEL7 = 6, PLATE = 7,
        FRUITS_NORMAL = 8, RTARGET = 9, PARASUIT = 10, HTARGET = 11, DRUM_S = 12, DRUM_D = 13, PANEL_H = 14,
        PANEL_V = 15, PILLAR = 16, GROUND = 17, CANNON_NORMAL = 18, PANEL_H_NO_GRAVITY = 19, CAN_WARNING = 20,
        GROUND1 = 21, MULTI_PANEL = 22, FRUITS_NEXT = 23, FRUITS_EVERY = 24, CANNON_NEXT = 25, CANNON_EVERY = 26,
        PANEL_BLANK = 27
    };

    // init runs from awake, so a template instance records the pose it was placed at.
    void awake() override { init(); }

    virtual void init();
    virtual void reset();
    // Called by the loader once the ext-position and the extra values are in place.
    virtual void setExtraData() {}

    // The object's rigid body, looked up on first use; null for a piece of scenery.
    engine::Rigidbody* rBody();

    glm::vec3 _resetPos{0.0f};
    glm::vec3 _resetAngle{0.0f};
    ObstacleType _obstacleType = CAN;
    engine::Ref<engine::GameObject> _extPos;
    float _extraValue = 1.0f;
    float _extraValue2 = 1.0f;
    float _extraValue3 = 1.0f;

    // The ext-position as the level gave it. Reading a marker back through its parent's matrix
    // moves the last bits, and saving an untouched level must give the same bytes.
    glm::vec3 _placedExtPos{0.0f};

private:
    engine::Ref<engine::Rigidbody> _rBody;
};

using ObstacleType = Obstacle::ObstacleType;
constexpr int OBSTACLE_TYPE_COUNT = 28;
const char* obstacleTypeName(int type); // "CAN", ...; null outside the enumeration
