#pragma once
// Internal to engine/physics: the bodies, colliders and joints in the world.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/internal/PhysicsState.h"

namespace engine {

// Every kind of item enters, leaves and is forgotten the same way; what each kind must do
// besides is told to the hooks. While a step's events go out the registry is locked: items still
// leave its lists at once, but come out of Bullet once the last event has gone.
class BodyRegistry {
public:
    class Hooks {
    public:
        // Listed; built at the next sync.
        virtual void entered(Rigidbody& rb) = 0;
        virtual void entered(Collider& c) = 0;
        virtual void entered(HingeJoint& j) = 0;
        // About to be unlisted. Returns a body that has to come apart with the item, if any.
        virtual Rigidbody* leaving(Rigidbody& rb) = 0;
        virtual Rigidbody* leaving(Collider& c) = 0;
        virtual Rigidbody* leaving(HingeJoint& j) = 0;
        // Out of Bullet. `item` is null when it was freed or came back before this ran.
        virtual void takeOut(Rigidbody* rb, Rigidbody* with) = 0;
        virtual void takeOut(Collider* c, Rigidbody* with) = 0;
        virtual void takeOut(HingeJoint* j, Rigidbody* with) = 0;
        // About to be freed: nothing may point at it any more.
        virtual void release(Rigidbody& rb) = 0;
        virtual void release(Collider& c) = 0;
        virtual void release(HingeJoint& j) = 0;
        // Everything left and something new arrives.
        virtual void startAfresh() = 0;

    protected:
        ~Hooks() = default;
    };

    explicit BodyRegistry(Hooks& hooks) : _hooks(hooks) {}

    void add(Rigidbody& rb);
    void add(Collider& c);
    void add(HingeJoint& j);
    void remove(Rigidbody& rb);
    void remove(Collider& c);
    void remove(HingeJoint& j);
    void forget(Rigidbody& rb);
    void forget(Collider& c);
    void forget(HingeJoint& j);

    // In arrival order.
    const std::vector<Rigidbody*>& bodies() const { return _bodies; }
    const std::vector<Collider*>& colliders() const { return _colliders; }
    const std::vector<HingeJoint*>& joints() const { return _joints; }
    bool empty() const { return _bodies.empty() && _colliders.empty() && _joints.empty(); }

    bool locked() const { return _locked; }
    void lock() { _locked = true; }
    // Takes out what left while locked, including what that sets off in turn.
    void unlock();

    // The world was made again: what is listed enters it anew, and pairs of the old one end.
    void restart();

private:
    template <class T>
    void enter(T& item, std::vector<T*>& list);
    template <class T>
    Rigidbody* leave(T& item, std::vector<T*>& list);
    template <class T>
    void forget(T& item, std::vector<T*>& list);

    Hooks& _hooks;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _colliders;
    std::vector<HingeJoint*> _joints;
    std::uint64_t _nextSerial = 1;
    bool _locked = false;
    bool _used = false; // something entered since the last restart
    std::vector<std::function<void()>> _deferred;
};

} // namespace engine
