#pragma once
// Internal to engine/physics: one fixed step of the simulation.
#include "engine/physics/internal/ContactTracker.h"

namespace engine {

class BodyBuilder;
class BodyRegistry;
class BulletWorld;
class Joints;
class PoseSync;
class TriggerSweep;

// sync (attach colliders to bodies, rebuild what changed, follow transforms moved by scripts,
// apply kinematic moves) -> Bullet step -> poses written back to transforms -> contact pairs
// diffed into enter/exit events -> events sent, with the registry locked so that removals asked
// for by callbacks wait until the last event has gone out.
class PhysicsStep {
public:
    struct Parts {
        BulletWorld& bullet;
        BodyRegistry& registry;
        BodyBuilder& builder;
        Joints& joints;
        PoseSync& poses;
        TriggerSweep& sweep;
    };

    explicit PhysicsStep(const Parts& parts) : _p(parts) {}

    // Brings the simulation up to date with the components and transforms; `forStep` also
    // applies pending kinematic moves. Does nothing structural while the registry is locked.
    void sync(bool forStep);
    void step(float dt);
    // Pairs of a world that is gone end without a word.
    void restart() { _contacts.clear(); }

private:
    Parts _p;
    ContactTracker _contacts;
};

} // namespace engine
