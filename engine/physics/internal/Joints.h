#pragma once
// Internal to engine/physics: hinges between bodies in the world.
#include "engine/physics/internal/PhysicsState.h"

namespace engine {

class BodyRegistry;
class BulletWorld;

// Builds a hinge once the bodies it links are in the world, and takes it apart when either
// leaves or is rebuilt.
class Joints {
public:
    Joints(BulletWorld& bullet, const BodyRegistry& registry) : _bullet(bullet), _registry(registry) {}

    void changed(HingeJoint& j);
    // The body was built again: hinges on it or linked to it follow.
    void bodyBuilt(const Rigidbody& rb);
    // The body is coming out of the world: hinges built on it go with it.
    void detachFrom(const Rigidbody& rb);
    void detach(HingeJoint& j);
    void detachAll();
    // Builds every hinge that changed since the last call.
    void build();
    void rebuildAll();

private:
    void build(HingeJoint& j);

    BulletWorld& _bullet;
    const BodyRegistry& _registry;
};

} // namespace engine
