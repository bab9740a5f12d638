#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "core/ObstacleType.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

class GameSession;

namespace engine {
class Rigidbody;
}

// Base of every object a level places: remembers the placed pose so it can be put back, carries
// the three per-object values of the level record and the ext-position marker (the far end of a
// movement path).
class Obstacle : public engine::Component, public ObstacleTypes {
public:
    using ObstacleType = ::ObstacleType;

    // init runs from awake, so a template instance records the pose it was placed at.
    void awake() override { init(); }

    virtual void init();
    virtual void reset();
    // Called by the loader once the ext-position and the extra values are in place.
    virtual void setExtraData() {}

    // The object's rigid body, looked up on first use; null for a piece of scenery.
    engine::Rigidbody* rBody();

    // The game this object plays in, handed over by the manager that placed it; an object made
    // some other way finds the one it sits under. Null outside a game.
    GameSession* session() const;
    void setSession(GameSession* session);
    // The session of the obstacle a piece (a plate of a row, a board's plate) belongs to.
    static GameSession* sessionOf(engine::Component& piece);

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
    mutable engine::Ref<GameSession> _session;
};

