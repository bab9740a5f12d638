// Components entering and leaving the world, written once for every kind.
#include "engine/physics/internal/BodyRegistry.h"

#include <algorithm>

#include "engine/object/Object.h"

namespace engine {

// Listed in arrival order and numbered, so that pairs sort alike in every run.
template <class T>
void BodyRegistry::enter(T& item, std::vector<T*>& list)
{
    auto& s = stateOf(item);
    if (s.registered)
        return;
    // Once everything has left, the next arrival gets a fresh Bullet world: a level loaded again
    // then replays bit for bit, whatever ran before it.
    if (_used && !_locked && empty())
        _hooks.startAfresh();
    _used = true;
    s.registered = true;
    if constexpr (requires { s.serial; })
        s.serial = _nextSerial++;
    list.push_back(&item);
    _hooks.entered(item);
}

// Unlisted at once; taken out of Bullet now or, while locked, once the last event has gone.
template <class T>
Rigidbody* BodyRegistry::leave(T& item, std::vector<T*>& list)
{
    auto& s = stateOf(item);
    if (!s.registered)
        return nullptr;
    Rigidbody* with = _hooks.leaving(item);
    s.registered = false;
    std::erase(list, &item);
    if (_locked) {
        _deferred.push_back([this, ref = Ref<T>(&item), carried = Ref<Rigidbody>(with)]() {
            T* t = ref.get();
            _hooks.takeOut(t && !stateOf(*t).registered ? t : nullptr, carried.get());
        });
    } else {
        _hooks.takeOut(&item, with);
    }
    return with;
}

// Leaving for good: the item is about to be freed, so it comes out now, locked or not.
template <class T>
void BodyRegistry::forget(T& item, std::vector<T*>& list)
{
    Rigidbody* with = leave(item, list);
    _hooks.takeOut(&item, with);
    _hooks.release(item);
}

void BodyRegistry::add(Rigidbody& rb) { enter(rb, _bodies); }
void BodyRegistry::add(Collider& c) { enter(c, _colliders); }
void BodyRegistry::add(HingeJoint& j) { enter(j, _joints); }
void BodyRegistry::remove(Rigidbody& rb) { leave(rb, _bodies); }
void BodyRegistry::remove(Collider& c) { leave(c, _colliders); }
void BodyRegistry::remove(HingeJoint& j) { leave(j, _joints); }
void BodyRegistry::forget(Rigidbody& rb) { forget(rb, _bodies); }
void BodyRegistry::forget(Collider& c) { forget(c, _colliders); }
void BodyRegistry::forget(HingeJoint& j) { forget(j, _joints); }

void BodyRegistry::unlock()
{
    _locked = false;
    while (!_deferred.empty()) {
        auto work = std::move(_deferred);
        _deferred.clear();
        for (auto& fn : work)
            fn();
    }
}

void BodyRegistry::restart()
{
    _used = false;
    _deferred.clear();
    for (Collider* c : _colliders)
        ++stateOf(*c).epoch;
    // A fresh world numbers from the start again, so a rerun of a scene sorts its pairs alike.
    if (_bodies.empty() && _colliders.empty())
        _nextSerial = 1;
}

} // namespace engine
