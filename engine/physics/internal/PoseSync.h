#pragma once
// Internal to engine/physics: poses between transforms and the simulation.
#include <utility>
#include <vector>

#include "engine/physics/internal/PhysicsState.h"

namespace engine {

class BodyBuilder;
class BodyRegistry;
class BulletWorld;

// Before a step, transforms moved by scripts and pending kinematic moves go into the
// simulation; after it, the simulated poses go back out to the transforms.
class PoseSync {
public:
    PoseSync(BulletWorld& bullet, const BodyRegistry& registry, BodyBuilder& builder)
        : _bullet(bullet), _registry(registry), _builder(builder)
    {
    }

    // `forStep` also applies pending kinematic moves.
    void pull(bool forStep);
    void push();
    // A body leaving the world forgets where it was asked to move.
    static void dropMoves(Rigidbody& rb);

private:
    void placeTriggers(Rigidbody& rb, const btTransform& bodyWorld);

    BulletWorld& _bullet;
    const BodyRegistry& _registry;
    BodyBuilder& _builder;
    std::vector<std::pair<int, Rigidbody*>> _writeList;
};

} // namespace engine
