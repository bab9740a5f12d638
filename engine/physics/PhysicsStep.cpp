// One fixed step: sync, simulate, write back, report contacts.
#include "engine/physics/internal/PhysicsStep.h"

#include "engine/physics/internal/BodyBuilder.h"
#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/Joints.h"
#include "engine/physics/internal/PoseSync.h"
#include "engine/physics/internal/TriggerSweep.h"

namespace engine {

void PhysicsStep::sync(bool forStep)
{
    if (_p.registry.locked())
        return;
    // Bodies are built before poses are pulled into them, and joints come last, when the bodies
    // they connect are in place.
    _p.builder.build();
    _p.poses.pull(forStep);
    _p.joints.build();
}

void PhysicsStep::step(float dt)
{
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0.0f))
        return;
    _p.builder.setStepLength(dt);
    sync(true);
    // TriggerSweep starts its path at preStepOrigin, so this has to be saved before simulating.
    for (Rigidbody* rb : _p.registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        s.preStepVelocity = toGlm(s.body->getLinearVelocity());
        s.preStepOrigin = s.body->getWorldTransform().getOrigin();
    }

    _p.registry.lock();
    // Zero substeps make Bullet advance by exactly dt, with no leftover time or interpolation.
    _p.bullet.world().stepSimulation(dt, 0, dt);
    _p.poses.push();
    _contacts.collect(_p.bullet.dispatcher());
    if (_p.builder.triggerObjects() > 0)
        _p.sweep.sweep(_contacts);
    _contacts.dispatch();
    _p.registry.unlock();
}

} // namespace engine
