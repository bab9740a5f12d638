#pragma once
// Internal to engine/physics: turns Bullet's contact manifolds into enter and exit events.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Object.h"
#include "engine/physics/Collision.h"

class btDispatcher;
class btPersistentManifold;

namespace engine {

class Collider;
class Component;

// Bullet may hold several manifolds for one pair of colliders and keeps resting contacts from
// step to step; this keeps one record per touching pair, so each pair is reported once when it
// starts touching and once when it stops.
class ContactTracker {
public:
    // A new pair counts as touching within this gap (metres).
    static constexpr float ENTER_DISTANCE = 0.01f;

    void collect(btDispatcher& dispatcher);
    // A body crossed a trigger within one step without touching it at either end: it still
    // enters and leaves. Call after collect.
    void passedThrough(Collider& mover, Collider& trigger);
    // Sends the events of the last collect to the colliders' objects (and their bodies' objects).
    void dispatch();
    void clear();

private:
    struct Entry {
        std::uint64_t lo, hi;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;
        bool flip; // a is the manifold's second body
        bool trigger;
        float minDistance;
    };
    struct Tracked {
        std::uint64_t lo, hi;
        Ref<Collider> a, b;
        std::uint32_t epochA, epochB;
        bool trigger;
    };
    struct Event {
        bool enter;
        bool trigger;
        Ref<Collider> a, b;
        std::vector<ContactPoint> contacts; // as seen from a
        glm::vec3 relativeVelocity{0.0f};   // b's velocity minus a's
    };

    static bool stale(const Tracked& t);
    static bool contains(const std::vector<Tracked>& list, std::uint64_t lo, std::uint64_t hi);
    static void receivers(const Collider& c, std::vector<Ref<Component>>& out);
    void addEnter(const Entry* first, const Entry* last);
    void addExit(const Tracked& t);

    std::vector<Entry> _entries;
    std::vector<Tracked> _tracked;
    std::vector<Tracked> _next;
    std::vector<Event> _events;
};

} // namespace engine
