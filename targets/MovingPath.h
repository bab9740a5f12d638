#pragma once
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

// One frame along the back-and-forth path. A kinematic body is moved so that what it meets is
// pushed; anything else is placed.
inline void followPath(Obstacle& obstacle, PingPongPath& path)
{
    if (path.isStill())
        return;
    const glm::vec3 p = path.step(engine::Time::deltaTime(), obstacle._extraValue);
    engine::Rigidbody* rb = obstacle.rBody();
    if (rb && rb->isKinematic())
        rb->movePosition(p);
    else
        obstacle.transform().setPosition(p);
}
