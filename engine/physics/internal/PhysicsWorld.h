#pragma once
// Internal to engine/physics: the world behind the components. The game includes
// engine/physics/Physics.h and never this.
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/internal/BodyBuilder.h"
#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/Joints.h"
#include "engine/physics/internal/PairRules.h"
#include "engine/physics/internal/PhysicsState.h"
#include "engine/physics/internal/PhysicsStep.h"
#include "engine/physics/internal/PoseSync.h"
#include "engine/physics/internal/TriggerSweep.h"

namespace engine {

// Owns the Bullet world, its settings and the parts that run it, and tells each part what the
// others did: the registry lists what enters and leaves, the builder turns colliders into bodies
// and scenery, the joints link bodies, pose sync moves poses in and out, the sweep catches
// triggers crossed within a step, and the step runs them in order.
class PhysicsWorld final : private BodyRegistry::Hooks {
public:
    static PhysicsWorld& get();
    static PhysicsWorld* existing();

    // Where the components report.
    BodyRegistry& registry() { return _registry; }
    BodyBuilder& builder() { return _builder; }
    Joints& joints() { return _joints; }

    void sync(bool forStep) { _step.sync(forStep); }
    void step(float dt) { _step.step(dt); }
    // Empties the simulation and starts a fresh one; the settings stay.
    void reset();

    btDiscreteDynamicsWorld& world() { return _bullet.world(); }
    const std::vector<Rigidbody*>& bodies() const { return _registry.bodies(); }

    glm::vec3 gravity() const { return _builder.gravity(); }
    void setGravity(const glm::vec3& g);
    bool queriesHitTriggers = true;
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersIgnored(int a, int b) const { return _pairs.ignored(a, b); }

private:
    PhysicsWorld();

    void entered(Rigidbody& rb) override;
    void entered(Collider& c) override;
    void entered(HingeJoint& j) override;
    Rigidbody* leaving(Rigidbody& rb) override;
    Rigidbody* leaving(Collider& c) override;
    Rigidbody* leaving(HingeJoint& j) override;
    void takeOut(Rigidbody* rb, Rigidbody* with) override;
    void takeOut(Collider* c, Rigidbody* with) override;
    void takeOut(HingeJoint* j, Rigidbody* with) override;
    void release(Rigidbody& rb) override;
    void release(Collider& c) override;
    void release(HingeJoint& j) override;
    void startAfresh() override { reset(); }

    PairRules _pairs;
    BulletWorld _bullet{_pairs};
    BodyRegistry _registry{*this};
    Joints _joints{_bullet, _registry};
    BodyBuilder _builder{_bullet, _registry, _joints};
    PoseSync _poses{_bullet, _registry, _builder};
    TriggerSweep _sweep{_bullet, _registry, _pairs};
    PhysicsStep _step{{_bullet, _registry, _builder, _joints, _poses, _sweep}};
};

} // namespace engine
