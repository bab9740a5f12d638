#pragma once
// Internal to engine/physics: the Bullet world behind the components. The game includes
// engine/physics/Physics.h and never this.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/Object.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/PhysicsShapes.h"

namespace engine {

class Collider;
class HingeJoint;
class Rigidbody;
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

struct ColliderState {
    std::uint64_t serial = 0;
    // Bumped whenever the collider leaves the world, so its contact pairs end without an exit.
    std::uint32_t epoch = 0;
    bool registered = false;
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
    btTransform relative = btTransform::getIdentity(); // pose in the owner's centre-of-mass frame
    std::uint32_t poseVersion = 0;
    bool onBodyObject = false; // shares the owner's transform
};

struct RigidbodyState {
    RigidbodyState();
    ~RigidbodyState();

    std::uint64_t serial = 0;
    bool registered = false;
    bool inWorld = false;
    bool dirty = true;
    bool sleepRequested = false;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids;   // compound child order
    std::vector<Collider*> triggers;
    glm::vec3 com{0.0f}; // centre of mass in the object's unscaled local frame
    std::uint32_t poseVersion = 0;
    ObjectTag tag;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool moved = false; // moved by movePosition/moveRotation this step
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preStepVelocity{0.0f};
    btVector3 preStepOrigin{0, 0, 0};
};

struct HingeJointState {
    bool registered = false;
    bool dirty = true;
    std::unique_ptr<btHingeConstraint> constraint;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
};

// One fixed step: sync (attach colliders to bodies, rebuild what changed, follow transforms moved
// by scripts, apply kinematic moves) -> Bullet step -> poses written back to transforms ->
// contact pairs diffed into enter/exit events -> events sent, with the world locked so that
// removals asked for by callbacks wait until the last event has gone out.
//
// One class, several files: PhysicsWorld.cpp owns the Bullet world and its settings,
// PhysicsRegistry.cpp lists what enters and leaves, PhysicsStep.cpp runs the step,
// BodyBuilder.cpp turns colliders into bodies and scenery, PhysicsJoints.cpp builds hinges,
// PoseSync.cpp moves poses in and out, TriggerSweep.cpp catches triggers crossed in one step.
class PhysicsWorld {
public:
    static PhysicsWorld& get();
    static PhysicsWorld* existing();

    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void forget(Rigidbody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    void forget(Collider& c);
    void add(HingeJoint& j);
    void remove(HingeJoint& j);
    void forget(HingeJoint& j);

    void bodyChanged(Rigidbody& rb);
    void colliderChanged(Collider& c);
    void jointChanged(HingeJoint& j);
    void materialChanged(Collider& c);
    void applyMass(Rigidbody& rb);
    void applyDamping(Rigidbody& rb);
    void applyGravity(Rigidbody& rb);
    void applyConstraints(Rigidbody& rb);

    // Brings the simulation up to date with the components and transforms; `forStep` also
    // applies pending kinematic moves. Does nothing structural while the world is locked.
    void sync(bool forStep);
    void step(float dt);
    void reset();

    bool locked() const { return _locked; }
    btDiscreteDynamicsWorld& world() { return *_world; }
    const std::vector<Rigidbody*>& bodies() const { return _bodies; }

    // Settings; they survive reset().
    glm::vec3 gravity() const { return _gravity; }
    void setGravity(const glm::vec3& g);
    bool queriesHitTriggers = true;
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersIgnored(int a, int b) const;

    bool pairAllowed(const ObjectTag& a, const ObjectTag& b) const;
    // The collider behind a contact or query hit; `child` is the compound child index (or -1).
    static Collider* colliderOf(const btCollisionObject* object, int child);
    static bool live(const Collider* c);
    static std::uint64_t serialOf(const Collider& c);

private:
    PhysicsWorld();
    template <class T>
    bool enter(T& item, std::vector<T*>& list);
    template <class T, class TakeOut>
    bool leave(T& item, std::vector<T*>& list, TakeOut takeOut);
    void createWorld();
    void destroyWorld();

    void resolveAttachments();
    void detachBody(Rigidbody& rb);
    void rebuildBody(Rigidbody& rb);
    void removeColliderObject(Collider& c);
    void wakeTouching(const btCollisionObject* object);
    static void applyMaterial(btCollisionObject& object, const std::vector<Collider*>& colliders);
    void buildStatic(Collider& c);
    void ensureShape(Collider& c, bool convex);
    void markJointsOf(Rigidbody& rb);
    void detachJoint(HingeJoint& j);
    void buildJoint(HingeJoint& j);
    void syncPoses(bool forStep);
    void placeTriggers(Rigidbody& rb, const btTransform& bodyWorld);
    void refreshLayers();
    void writeBack();
    void sweepTriggers();
    bool overlapsNow(btCollisionObject& body, const btCollisionObject& other);
    void runDeferred();
    void defer(std::function<void()> fn);
    void freshIfEmpty();

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<Rigidbody*> _bodies;     // registration order
    std::vector<Collider*> _colliders;   // registration order
    std::vector<HingeJoint*> _joints;    // registration order
    std::uint64_t _nextSerial = 1;
    bool _attachDirty = true;
    bool _locked = false;
    bool _used = false; // something entered the world since the last reset
    int _triggerObjects = 0; // triggers in the world, scenery or riding on bodies
    float _dampingDt = 0.02f;
    std::vector<std::function<void()>> _deferred;
    std::vector<std::pair<int, Rigidbody*>> _writeList;
    ContactTracker _contacts;

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> _ignored{}; // bit b of _ignored[a]: layers a and b do not meet
};

} // namespace engine
