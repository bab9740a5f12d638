#pragma once
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// One frame along the back-and-forth path, one leg per `legSeconds`. A kinematic body is moved so
// that what it meets is pushed; anything else is placed.
inline void followPath(Obstacle& obstacle, PingPongPath& path, float legSeconds)
{
    if (path.isStill())
        return;
    const glm::vec3 p = path.step(engine::Time::deltaTime(), legSeconds);
    engine::Rigidbody* rb = obstacle.rBody();
    if (rb && rb->isKinematic())
        rb->movePosition(p);
    else
        obstacle.transform().setPosition(p);
}

// Most kinds keep their leg duration in the first extra value.
inline void followPath(Obstacle& obstacle, PingPongPath& path) { followPath(obstacle, path, obstacle._extraValue); }
