/*
 * Owns every object and drives the component callbacks. Changes to active, enabled or parent state
 * lead to refresh, which calls awake, onEnable and onDisable; while a construction scope is open
 * they are recorded instead and settled when the outermost one closes. Components that go live are
 * queued for runStarts, and the update functions skip them until it has run. Destroy requests wait
 * in queues for flushDestroyed. Callbacks may create or delete objects, so much of the code holds
 * Refs or indices where a plain pointer or iterator could go stale.
 */
#include "engine/object/World.h"

#include <algorithm>
#include <exception>

#include "engine/platform/Log.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

World& World::get()
{
    static World* world = new World(); // components may still run during static teardown
    return *world;
}

GameObject* World::createObject(std::string name, Transform* parent)
{
    // make_unique cannot reach the private constructor; World can, as a friend.
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* g = owned.get();
    g->_worldIndex = static_cast<int>(_objects.size());
    _objects.push_back(std::move(owned));
    if (parent) {
        // Linked directly rather than through setParent: the object has no components to notify
        // yet and no pose to keep.
        g->_transform._parent = parent;
        parent->_children.push_back(&g->_transform);
        g->_transform.markDirty();
        g->_activeInHierarchy = parent->gameObject()._activeInHierarchy;
    } else {
        _roots.push_back(g);
        g->_activeInHierarchy = true;
    }
    if (_constructionDepth > 0)
        _constructed.emplace_back(g);
    return g;
}

void World::beginConstruction() { ++_constructionDepth; }

void World::endConstruction()
{
    // Scopes nest, and only the outermost close settles the objects. One recorded twice does no
    // harm, since refresh acts only on a difference.
    if (--_constructionDepth > 0)
        return;
    // Moved out because awake or onEnable may open a scope and record into _constructed during the
    // loop.
    auto built = std::move(_constructed);
    _constructed.clear();
    for (auto& ref : built) {
        if (GameObject* o = ref.get())
            refreshObject(*o);
    }
}

void World::attach(GameObject& o, std::unique_ptr<Component> component)
{
    Component& c = *component;
    c._gameObject = &o;
    o._components.push_back(std::move(component));
    if (_constructionDepth > 0)
        _constructed.emplace_back(&o);
    else
        refresh(c);
}

// Brings one component's callbacks in line with its object's state: awake the first time the
// object is active, then onEnable/onDisable whenever "enabled and active" flips. Callbacks may
// change that state again; the nested call settles it.
void World::refresh(Component& c)
{
    GameObject& o = *c._gameObject;
    if (o._activeInHierarchy && !c._awoken && !c._destroyPending) {
        // Set before the call, so a nested refresh cannot run awake twice. An awake that throws
        // still counts as done.
        c._awoken = true;
        try {
            c.awake();
        } catch (const std::exception& e) {
            Log::error(o.name(), ": awake failed: ", e.what());
        }
    }
    // Worked out after awake, which may have disabled the component or its object.
    const bool want = c._enabled && o._activeInHierarchy && !c._destroyPending;
    if (want == c._live)
        return;
    // Set before the callbacks, so a nested refresh compares against the new state.
    c._live = want;
    try {
        if (want) {
            addLive(c);
            // Switching the component off and on before its start leaves a single queue entry.
            if (!c._started && !c._startQueued) {
                c._startQueued = true;
                _startQueue.emplace_back(&c);
            }
            c.onEnable();
        } else {
            removeLive(c);
            c.onDisable();
        }
    } catch (const std::exception& e) {
        Log::error(o.name(), ": ", want ? "onEnable" : "onDisable", " failed: ", e.what());
    }
}

void World::refreshObject(GameObject& o)
{
    // A callback may delete the object, which turns keep null and ends the loop, or add
    // components, which the index and the fresh size() allow for.
    Ref<GameObject> keep(&o);
    for (std::size_t i = 0; i < o._components.size() && keep; ++i)
        refresh(*o._components[i]);
}

void World::collectSubtree(GameObject& o, std::vector<GameObject*>& out)
{
    // Parents go in before their children; propagateActive depends on this order.
    out.push_back(&o);
    for (Transform* c : o._transform._children)
        collectSubtree(c->gameObject(), out);
}

void World::propagateActive(GameObject& root)
{
    std::vector<GameObject*> raw;
    collectSubtree(root, raw);
    std::vector<Ref<GameObject>> subtree(raw.begin(), raw.end());
    for (auto& ref : subtree) {
        GameObject* o = ref.get();
        if (!o)
            continue;
        Transform* p = o->_transform._parent;
        // The parent's flag is already up to date because it came earlier in the list. An object
        // switched on under an inactive parent stays inactive.
        const bool active = o->_activeSelf && (!p || p->gameObject()._activeInHierarchy);
        if (active == o->_activeInHierarchy)
            continue;
        o->_activeInHierarchy = active;
        if (!active) {
            // Deactivating an object stops its routines; setEnabled(false) does not do so itself.
            for (auto& c : o->_components)
                c->stopAllRoutines();
        }
        if (_constructionDepth > 0)
            _constructed.emplace_back(o);
        else
            refreshObject(*o);
    }
}

void World::setActive(GameObject& o, bool active)
{
    if (o._activeSelf == active)
        return;
    o._activeSelf = active;
    propagateActive(o);
}

void World::setEnabled(Component& c, bool enabled)
{
    if (c._enabled == enabled)
        return;
    c._enabled = enabled;
    if (_constructionDepth == 0)
        refresh(c);
    else
        _constructed.emplace_back(c._gameObject); // settled when the scope closes, like new objects
}

void World::hierarchyChanged(GameObject& o)
{
    // Expects the parent link to be changed already. An object that becomes a root goes last; a
    // move between two parents leaves _roots alone.
    const bool isRoot = o._transform._parent == nullptr;
    auto it = std::find(_roots.begin(), _roots.end(), &o);
    if (isRoot && it == _roots.end())
        _roots.push_back(&o);
    else if (!isRoot && it != _roots.end())
        _roots.erase(it);
    propagateActive(o);
}

int World::rootIndex(const GameObject& o) const
{
    auto it = std::find(_roots.begin(), _roots.end(), &o);
    return it == _roots.end() ? -1 : static_cast<int>(it - _roots.begin());
}

void World::setRootIndex(GameObject& o, int index)
{
    std::erase(_roots, &o);
    index = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + index, &o);
}

void World::addLive(Component& c)
{
    c._liveIndex = static_cast<int>(_live.size());
    _live.push_back(&c);
}

void World::removeLive(Component& c)
{
    if (c._liveIndex >= 0) {
        // Leaves a hole instead of erasing, since dispatch may be walking the list by index and a
        // shift would make it skip a component.
        _live[static_cast<std::size_t>(c._liveIndex)] = nullptr;
        c._liveIndex = -1;
        _liveHoles = true;
    }
    if (_dispatching == 0)
        compactLive();
}

void World::compactLive()
{
    if (!_liveHoles)
        return;
    // Slides entries down in order: [a, null, b] becomes [a, b], and b's index goes from 2 to 1.
    std::size_t out = 0;
    for (Component* c : _live) {
        if (!c)
            continue;
        c->_liveIndex = static_cast<int>(out);
        _live[out++] = c;
    }
    _live.resize(out);
    _liveHoles = false;
}

template <class F>
void World::dispatch(F&& call)
{
    // A count rather than a flag, since a callback may start another dispatch; only the outermost
    // one compacts the list.
    ++_dispatching;
    // Components enabled during the loop are appended and wait for the next frame.
    for (std::size_t i = 0, n = _live.size(); i < n; ++i) {
        Component* c = _live[i];
        // Null means the component was switched off or deleted since the last compaction.
        if (!c || !c->_started)
            continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::error(c->_gameObject->name(), ": ", e.what());
        }
    }
    if (--_dispatching == 0)
        compactLive();
}

void World::runStarts()
{
    while (!_startQueue.empty()) {
        // Taken as a batch: components that a start() brings to life land in the emptied queue,
        // and the outer loop starts them in this same call.
        auto queue = std::move(_startQueue);
        _startQueue.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c)
                continue;
            c->_startQueued = false;
            if (c->_started || !c->_live)
                continue; // a component disabled before its start is queued again on enable
            c->_started = true;
            try {
                c->start();
            } catch (const std::exception& e) {
                Log::error(c->_gameObject->name(), ": start failed: ", e.what());
            }
        }
    }
}

void World::fixedUpdate() { dispatch([](Component& c) { c.fixedUpdate(); }); }
void World::update() { dispatch([](Component& c) { c.update(); }); }
void World::lateUpdate() { dispatch([](Component& c) { c.lateUpdate(); }); }

void World::destroy(GameObject* o, float delaySeconds)
{
    if (!o || o->_destroyPending)
        return;
    if (delaySeconds > 0.0f) {
        // Not marked pending yet, so the object works as usual until the time comes. If it is
        // deleted earlier, the Ref turns null and flushDestroyed drops the entry.
        _delayedDestroys.push_back({Ref<GameObject>(o), Time::timeAsDouble() + delaySeconds});
        return;
    }
    o->_destroyPending = true;
    _destroyQueue.emplace_back(o);
}

void World::destroy(Component* c)
{
    if (!c || c->_destroyPending)
        return;
    // Hides the component from getComponent at once, though it can still receive updates until the
    // flush or an earlier refresh switches it off.
    c->_destroyPending = true;
    _componentDestroyQueue.emplace_back(c);
}

void World::destroyComponentNow(Component& c)
{
    GameObject& o = *c._gameObject;
    c.stopAllRoutines();
    // refresh reads this flag. Without it an enabled component would stay in _live after being
    // freed.
    c._destroyPending = true;
    refresh(c); // onDisable if it was live
    if (c._awoken) {
        try {
            c.onDestroy();
        } catch (const std::exception& e) {
            Log::error(o.name(), ": onDestroy failed: ", e.what());
        }
    }
    // Looked up after the callbacks, which may have changed the vector.
    auto it = std::find_if(o._components.begin(), o._components.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != o._components.end())
        o._components.erase(it);
}

void World::destroyImmediate(GameObject* root)
{
    if (!root)
        return;
    std::vector<GameObject*> raw;
    collectSubtree(*root, raw);
    std::vector<Ref<GameObject>> subtree(raw.begin(), raw.end());
    // No callback has run yet, so the raw pointers still hold. Flagging the whole tree first makes
    // a later destroy() on any part of it do nothing.
    for (GameObject* o : raw)
        o->_destroyPending = true;

    // onDisable for everything that was live, then onDestroy, parents before children.
    for (auto& ref : subtree) {
        if (GameObject* o = ref.get()) {
            for (auto& c : o->_components) {
                c->stopAllRoutines();
                c->_destroyPending = true;
            }
            // With this off and the components pending, refresh can only switch things off; a
            // component that never woke is not woken now.
            o->_activeInHierarchy = false;
            refreshObject(*o);
        }
    }
    // A separate pass, so the tree has been through onDisable before the first onDestroy.
    for (auto& ref : subtree) {
        GameObject* o = ref.get();
        if (!o)
            continue;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (!c._awoken)
                continue;
            c._awoken = false; // onDestroy only once
            try {
                c.onDestroy();
            } catch (const std::exception& e) {
                Log::error(o->name(), ": onDestroy failed: ", e.what());
            }
        }
    }
    // Takes the children still attached with it, so the loop below finds only what was moved away.
    if (GameObject* r = Ref<GameObject>(subtree.front()).get())
        deleteObject(r);
    // A callback may have moved part of the tree elsewhere; it has had its onDestroy, so it goes.
    for (auto& ref : subtree) {
        if (GameObject* o = ref.get())
            deleteObject(o);
    }
}

void World::deleteObject(GameObject* o)
{
    // Children first; whatever a callback parented here late goes with it.
    while (!o->_transform._children.empty())
        deleteObject(&o->_transform._children.back()->gameObject());
    for (auto& c : o->_components) {
        c->stopAllRoutines();
        // Otherwise the live list would keep a pointer to freed memory.
        if (c->_liveIndex >= 0)
            removeLive(*c);
    }
    if (Transform* p = o->_transform._parent)
        std::erase(p->_children, &o->_transform);
    else
        std::erase(_roots, o);
    const auto index = static_cast<std::size_t>(o->_worldIndex);
    std::unique_ptr<GameObject> owned = std::move(_objects[index]);
    // Fills the gap with the last object instead of shifting: deleting index 1 of 5 moves the
    // object at 4 to 1 and updates its _worldIndex.
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        _objects[index]->_worldIndex = static_cast<int>(index);
    }
    _objects.pop_back();
    // Freed last, when the tree, the live list and _objects no longer refer to it.
    owned.reset();
}

void World::flushDestroyed()
{
    if (!_delayedDestroys.empty()) {
        const double now = Time::timeAsDouble();
        // Moved out because entries that are not due go back into the same vector.
        auto delayed = std::move(_delayedDestroys);
        _delayedDestroys.clear();
        for (auto& d : delayed) {
            if (!d.object)
                continue;
            // A delay of 2 seconds asked for at time 10 is due at the first flush at 12 or later.
            // destroy() puts it in _destroyQueue, which the loop below empties in this same flush.
            if (now >= d.at)
                destroy(d.object.get(), 0.0f);
            else
                _delayedDestroys.push_back(std::move(d));
        }
    }
    // Callbacks may queue more, so this repeats until both queues are empty. Components go first,
    // while the objects queued with them still exist.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto& ref : components) {
            if (Component* c = ref.get())
                destroyComponentNow(*c);
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& ref : objects)
            destroyImmediate(ref.get());
    }
    compactLive();
}

void World::destroySceneObjects()
{
    // Collected first, since destroyImmediate changes _roots. Only the root's flag counts;
    // children share its fate.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : _roots) {
        if (!r->_survives)
            doomed.emplace_back(r);
    }
    for (auto& ref : doomed)
        destroyImmediate(ref.get());
}

void World::reset()
{
    // Takes the surviving roots too, unlike destroySceneObjects.
    std::vector<Ref<GameObject>> all(_roots.begin(), _roots.end());
    for (auto& ref : all)
        destroyImmediate(ref.get());
    // Cleared after the deletions, whose callbacks may have queued more work.
    _destroyQueue.clear();
    _delayedDestroys.clear();
    _componentDestroyQueue.clear();
    _startQueue.clear();
    _constructed.clear();
    _constructionDepth = 0;
    compactLive();
}

} // namespace engine
