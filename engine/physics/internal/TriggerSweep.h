#pragma once
// Internal to engine/physics: triggers crossed within one step.
#include "engine/physics/internal/PhysicsState.h"

namespace engine {

class BodyRegistry;
class BulletWorld;
class ContactTracker;
class PairRules;

// A fast body can jump clean over a thin trigger between two steps. After a step this sweeps
// those that moved further than their thinnest extent and reports what they crossed.
class TriggerSweep {
public:
    TriggerSweep(BulletWorld& bullet, const BodyRegistry& registry, const PairRules& rules)
        : _bullet(bullet), _registry(registry), _rules(rules)
    {
    }

    void sweep(ContactTracker& contacts);

private:
    bool overlapsNow(btCollisionObject& body, const btCollisionObject& other);

    BulletWorld& _bullet;
    const BodyRegistry& _registry;
    const PairRules& _rules;
};

} // namespace engine
