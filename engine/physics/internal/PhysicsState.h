#pragma once
// Internal to engine/physics: what the world keeps on each component, and the tag its Bullet
// objects carry back to it.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsShapes.h"

namespace engine {

class Transform;

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag {
    Rigidbody* body = nullptr;     // a body's own object: its solid colliders
    Collider* collider = nullptr;  // a static collider, or a trigger riding on a body
    Rigidbody* owner = nullptr;    // the body it moves with
    int layer = 0;
    bool trigger = false;
    bool moving = false;  // dynamic or kinematic
    bool dynamic = false;
    bool empty = false;   // a body with no solid collider: it only carries mass
};

inline const ObjectTag* tagOf(const btCollisionObject* o)
{
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Each record is grouped by the part of the world that writes it; the others only read.
struct ColliderState {
    // BodyRegistry
    std::uint64_t serial = 0;
    // Bumped whenever the collider leaves the world, so its contact pairs end without an exit.
    std::uint32_t epoch = 0;
    bool registered = false;

    // BodyBuilder
    bool dirty = true;        // needs (re)building as static scenery
    bool shapeDirty = true;
    bool builtConvex = false;
    glm::vec3 builtScale{-1.0f};
    Rigidbody* owner = nullptr;
    std::vector<const Transform*> chain; // ancestors when the owner was resolved
    BuiltShape built;
    float volume = 0.0f;
    std::unique_ptr<btCollisionObject> object; // static scenery or a body's trigger
    bool objectInWorld = false;
    ObjectTag tag;

    // PoseSync (the builder sets them when it places the collider)
    btTransform relative = btTransform::getIdentity(); // pose in the owner's centre-of-mass frame
    std::uint32_t poseVersion = 0;
    bool onBodyObject = false; // shares the owner's transform
};

struct RigidbodyState {
    RigidbodyState();
    ~RigidbodyState();

    // BodyRegistry
    std::uint64_t serial = 0;
    bool registered = false;

    // BodyBuilder
    bool inWorld = false;
    bool dirty = true;
    bool sleepRequested = false;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids;   // compound child order
    std::vector<Collider*> triggers;
    glm::vec3 com{0.0f}; // centre of mass in the object's unscaled local frame
    ObjectTag tag;

    // PoseSync
    std::uint32_t poseVersion = 0;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool moved = false; // moved by movePosition/moveRotation this step
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // PhysicsStep
    glm::vec3 preStepVelocity{0.0f};
    btVector3 preStepOrigin{0, 0, 0};
};

// Written by Joints.
struct HingeJointState {
    bool registered = false; // BodyRegistry
    bool dirty = true;
    std::unique_ptr<btHingeConstraint> constraint;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
};

// The components hand their records only to the world's parts.
struct PhysicsAccess {
    static RigidbodyState& of(const Rigidbody& rb) { return *rb._state; }
    static ColliderState& of(const Collider& c) { return *c._state; }
    static HingeJointState& of(const HingeJoint& j) { return *j._state; }
};

inline RigidbodyState& stateOf(const Rigidbody& rb) { return PhysicsAccess::of(rb); }
inline ColliderState& stateOf(const Collider& c) { return PhysicsAccess::of(c); }
inline HingeJointState& stateOf(const HingeJoint& j) { return PhysicsAccess::of(j); }

// The collider behind a contact or query hit; `child` is the compound child index (or -1).
Collider* colliderOf(const btCollisionObject* object, int child);
// Enabled, in the world, and on a body that is in the world too.
bool isLive(const Collider* c);

} // namespace engine
