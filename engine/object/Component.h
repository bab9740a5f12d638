#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The lifecycle every component of the game lives by. The engine calls, in this order:
//   awake        once, the first time the object is active in the hierarchy (objects built by a
//                template or scene builder get it after the whole tree is built and placed)
//   onEnable     each time the component becomes enabled while its object is active
//   start        once, before the first fixedUpdate or update that follows the first onEnable
//   fixedUpdate  each fixed step (0.02 s of game time), followed by the physics step and its
//                onCollisionEnter/Exit and onTriggerEnter/Exit callbacks
//   update       each frame; waiting routines resume right after all updates
//   lateUpdate   each frame, after every update and routine
//   onDisable    when it stops being enabled-and-active; also before onDestroy
//   onDestroy    once, at the end of the frame in which it or its object was destroyed
// Deactivating the object stops the component's routines and sends no trigger exit.
// Creating, destroying and (de)activating objects from inside any of these is safe.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return _live; }

    template <class T>
    T* getComponent() const;

    // Routines run on this component's behalf; they stop when the object is deactivated or the
    // component destroyed. Starting one on an inactive object does nothing and logs why.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;          // onEnable sent without a matching onDisable
    bool _destroyPending = false;
    bool _startQueued = false;
    int _liveIndex = -1;         // slot in the world's dispatch list while live
    std::vector<RoutineHandle> _routines;
};

} // namespace engine
