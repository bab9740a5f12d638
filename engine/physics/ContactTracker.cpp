/*
 * Turns the contact manifolds in Bullet's dispatcher into enter and exit events and delivers them
 * to components. collect() reduces the manifolds to entries sorted by pair and merges them with
 * the pairs tracked from the step before; passedThrough() adds events for a trigger crossed
 * without a tracked contact; dispatch() sends everything out. Since collect() empties the event
 * list first, passedThrough() belongs after it and dispatch() before the next collect().
 */
#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Orders pairs by lower serial, then by higher. The sort, the merge and the binary search all rely
// on this same order.
template <class A, class B>
bool keyLess(const A& a, const B& b)
{
    return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
}

} // namespace

// Everything that hears about a collider's contacts: its object and, when the collider sits on
// a child, the object of its body.
void ContactTracker::receivers(const Collider& c, std::vector<Ref<Component>>& out)
{
    out.clear();
    GameObject& own = c.gameObject();
    for (const auto& comp : own.components())
        out.emplace_back(comp.get());
    if (Rigidbody* rb = c._state->owner; rb && &rb->gameObject() != &own) {
        for (const auto& comp : rb->gameObject().components())
            out.emplace_back(comp.get());
    }
}

void ContactTracker::clear()
{
    _entries.clear();
    _tracked.clear();
    _next.clear();
    _events.clear();
}

// An epoch that moved on means the world was restarted since the pair was tracked. Such a pair is
// dropped without an exit event.
bool ContactTracker::stale(const Tracked& t)
{
    const Collider* a = t.a.get();
    const Collider* b = t.b.get();
    return !a || !b || a->_state->epoch != t.epochA || b->_state->epoch != t.epochB;
}

void ContactTracker::collect(btDispatcher& dispatcher)
{
    _entries.clear();
    _events.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is no
        // contact.
        if (points == 0)
            continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = PhysicsWorld::colliderOf(m->getBody0(), first.m_index0);
        Collider* c1 = PhysicsWorld::colliderOf(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1)
            continue;
        // A point the solver pushed on is a touch, even one predicted ahead of a fast body's
        // impact: the bodies bounced apart within the step and are never seen closer.
        auto gap = [](const btManifoldPoint& p) {
            return p.getAppliedImpulse() > 0.0f ? std::min(p.getDistance(), 0.0f) : p.getDistance();
        };
        float minDistance = gap(first);
        for (int p = 1; p < points; ++p)
            minDistance = std::min(minDistance, gap(m->getContactPoint(p)));
        const std::uint64_t s0 = c0->_state->serial, s1 = c1->_state->serial;
        // The collider with the lower serial becomes a, whichever way round Bullet lists them:
        // serials 7 and 3 give lo 3, hi 7 and flip true.
        const bool flip = s1 < s0;
        _entries.push_back({flip ? s1 : s0, flip ? s0 : s1, flip ? c1 : c0, flip ? c0 : c1, m, flip,
                            c0->isTrigger() || c1->isTrigger(), minDistance});
    }
    // Manifold order is deterministic, and the stable sort keeps it within a pair.
    std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) { return keyLess(a, b); });

    _next.clear();
    std::size_t ti = 0;
    std::size_t ei = 0;
    while (ei < _entries.size() || ti < _tracked.size()) {
        // The run of entries for one pair.
        std::size_t eEnd = ei;
        if (ei < _entries.size()) {
            eEnd = ei + 1;
            while (eEnd < _entries.size() && _entries[eEnd].lo == _entries[ei].lo && _entries[eEnd].hi == _entries[ei].hi)
                ++eEnd;
        }
        const bool haveEntry = ei < _entries.size();
        const bool haveTracked = ti < _tracked.size();
        // Both lists are sorted, so a tracked pair that comes before the next entry has no contact
        // points left and ends here. With (1,2) and (1,5) tracked and only (1,5) among the
        // entries, (1,2) exits.
        if (haveTracked && (!haveEntry || keyLess(_tracked[ti], _entries[ei]))) {
            if (!stale(_tracked[ti]))
                addExit(_tracked[ti]);
            ++ti;
            continue;
        }
        // A pair can own several manifolds; the closest one decides.
        float minDistance = _entries[ei].minDistance;
        for (std::size_t k = ei + 1; k < eEnd; ++k)
            minDistance = std::min(minDistance, _entries[k].minDistance);
        const Entry& e = _entries[ei];
        bool continuing = false;
        if (haveTracked && _tracked[ti].lo == e.lo && _tracked[ti].hi == e.hi) {
            const Tracked& t = _tracked[ti];
            if (!stale(t)) {
                if (t.trigger == e.trigger) {
                    // A pair already tracked stays whatever its distance. ENTER_DISTANCE limits
                    // only new pairs, which keeps a contact hovering around that distance from
                    // flickering between enter and exit.
                    continuing = true;
                    _next.push_back(t);
                } else {
                    // The exit is queued here, ahead of the enter that may follow below for the
                    // new kind.
                    addExit(t); // became or stopped being a trigger: a different kind of contact
                }
            }
            ++ti;
        }
        if (!continuing && minDistance <= ENTER_DISTANCE) {
            _next.push_back({e.lo, e.hi, Ref<Collider>(e.a), Ref<Collider>(e.b), e.a->_state->epoch, e.b->_state->epoch,
                             e.trigger});
            addEnter(&_entries[ei], &_entries[0] + eEnd);
        }
        ei = eEnd;
    }
    // After the swap _next holds the previous step's pairs, which passedThrough() still needs; the
    // next collect() clears them.
    _tracked.swap(_next);
}

bool ContactTracker::contains(const std::vector<Tracked>& list, std::uint64_t lo, std::uint64_t hi)
{
    struct Key {
        std::uint64_t lo, hi;
    } key{lo, hi};
    // The binary search works because the merge appends pairs in key order.
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const Tracked& t, const Key& k) { return keyLess(t, k); });
    return it != list.end() && it->lo == lo && it->hi == hi;
}

void ContactTracker::passedThrough(Collider& mover, Collider& trigger)
{
    const std::uint64_t s0 = mover._state->serial, s1 = trigger._state->serial;
    const bool flip = s1 < s0;
    const std::uint64_t lo = flip ? s1 : s0, hi = flip ? s0 : s1;
    // _next holds the pairs of the step before, _tracked those of this one.
    if (contains(_tracked, lo, hi) || contains(_next, lo, hi))
        return;
    // A pair that already has events from this step gets no second set.
    for (const Event& e : _events) {
        if (e.a.get() == (flip ? &trigger : &mover) && e.b.get() == (flip ? &mover : &trigger))
            return;
    }
    Collider* a = flip ? &trigger : &mover;
    Collider* b = flip ? &mover : &trigger;
    // Enter and exit are queued together and the pair is not tracked, so the next collect() has no
    // exit to add for it.
    _events.push_back({true, true, Ref<Collider>(a), Ref<Collider>(b), {}, glm::vec3(0.0f)});
    _events.push_back({false, true, Ref<Collider>(a), Ref<Collider>(b), {}, glm::vec3(0.0f)});
}

// Takes the half-open run of entries for one pair, so the points of all its manifolds end up in a
// single event. Triggers carry neither points nor velocity.
void ContactTracker::addEnter(const Entry* first, const Entry* last)
{
    Event ev{true, first->trigger, Ref<Collider>(first->a), Ref<Collider>(first->b), {}, glm::vec3(0.0f)};
    if (!first->trigger) {
        for (const Entry* e = first; e != last; ++e) {
            for (int p = 0; p < e->manifold->getNumContacts(); ++p) {
                const btManifoldPoint& cp = e->manifold->getContactPoint(p);
                // Bullet's normal points from its second body to its first.
                const glm::vec3 n = toGlm(cp.m_normalWorldOnB);
                // The reported point lies midway between the two surfaces. When flipped, a is
                // Bullet's second body, so negating the normal keeps it pointing towards a.
                ev.contacts.push_back({toGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f),
                                       e->flip ? -n : n, cp.getDistance()});
            }
        }
        const Rigidbody* ra = first->a->_state->owner;
        const Rigidbody* rb = first->b->_state->owner;
        const glm::vec3 va = ra ? ra->_state->preStepVelocity : glm::vec3(0.0f);
        const glm::vec3 vb = rb ? rb->_state->preStepVelocity : glm::vec3(0.0f);
        // Stored as seen from a: if a moved at (2,0,0) and b stood still, this is (-2,0,0).
        // dispatch() negates it for b.
        ev.relativeVelocity = vb - va;
    }
    _events.push_back(std::move(ev));
}

void ContactTracker::addExit(const Tracked& t)
{
    _events.push_back({false, t.trigger, t.a, t.b, {}, glm::vec3(0.0f)});
}

void ContactTracker::dispatch()
{
    if (_events.empty())
        return;
    // The list is moved out first, so events queued by a callback would land in a fresh list and
    // leave this loop undisturbed.
    auto events = std::move(_events);
    _events.clear();
    std::vector<Ref<Component>> targets;
    for (Event& ev : events) {
        // Side 0 tells a about b, side 1 tells b about a.
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? ev.a : ev.b).get();
            Collider* other = (side == 0 ? ev.b : ev.a).get();
            // A callback may have switched either side off: the pair is then simply gone.
            if (!PhysicsWorld::live(self) || !PhysicsWorld::live(other))
                break;
            receivers(*self, targets);
            Collision collision;
            if (!ev.trigger) {
                collision.collider = other;
                collision.rigidbody = other->_state->owner;
                // Each side gets its own copy, because side 1 flips the normals.
                collision.contacts = ev.contacts;
                collision.relativeVelocity = ev.relativeVelocity;
                if (side == 1) {
                    for (ContactPoint& p : collision.contacts)
                        p.normal = -p.normal;
                    collision.relativeVelocity = -collision.relativeVelocity;
                }
            }
            for (auto& ref : targets) {
                Component* comp = ref.get();
                // Checked again for each receiver, since the callback before it may have disabled
                // or destroyed the component or either collider.
                if (!comp || !comp->isActiveAndEnabled() || !PhysicsWorld::live(self) || !PhysicsWorld::live(other))
                    continue;
                try {
                    if (ev.trigger && ev.enter)
                        comp->onTriggerEnter(*other);
                    else if (ev.trigger)
                        comp->onTriggerExit(*other);
                    else if (ev.enter)
                        comp->onCollisionEnter(collision);
                    else
                        comp->onCollisionExit(collision);
                } catch (const std::exception& e) {
                    // A failing callback is logged and the remaining receivers still get their
                    // turn.
                    Log::error(comp->gameObject().name(), ": contact callback failed: ", e.what());
                }
            }
        }
    }
}

} // namespace engine
