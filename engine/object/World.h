#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"

namespace engine {

// Owns every GameObject and dispatches the lifecycle. Only the main thread touches it.
class World {
public:
    static World& get();

    GameObject* createObject(std::string name, Transform* parent);

    // Objects built inside a construction scope get awake/onEnable only when the outermost scope
    // closes, after the builder set their fields and pose (templates and scene builders use it).
    void beginConstruction();
    void endConstruction();

    void destroy(GameObject* object, float delaySeconds);
    void destroy(Component* component);
    // Tears the object down now; never call this from inside a dispatch loop.
    void destroyImmediate(GameObject* object);

    void setActive(GameObject& object, bool active);
    void setEnabled(Component& component, bool enabled);
    void attach(GameObject& object, std::unique_ptr<Component> component);
    void hierarchyChanged(GameObject& object);

    // Frame phases, called by the engine loop.
    void runStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void flushDestroyed();

    // Root objects in creation order (sibling order at the top level).
    const std::vector<GameObject*>& roots() const { return _roots; }
    int rootIndex(const GameObject& object) const;
    void setRootIndex(GameObject& object, int index);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    std::size_t objectCount() const { return _objects.size(); }

    // Destroys the objects of the current scene (all roots not marked to survive), now.
    void destroySceneObjects();
    // Destroys everything, surviving objects included; tests call it between cases.
    void reset();

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const
    {
        for (const auto& o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->activeInHierarchy()))
                continue;
            if (T* t = o->getComponent<T>())
                return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const auto& o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->activeInHierarchy()))
                continue;
            for (T* t : o->getComponents<T>())
                out.push_back(t);
        }
        return out;
    }

private:
    World() = default;

    template <class F>
    void dispatch(F&& call);
    void refresh(Component& c);
    void refreshObject(GameObject& o);
    void propagateActive(GameObject& o);
    void addLive(Component& c);
    void removeLive(Component& c);
    void compactLive();
    void destroyComponentNow(Component& c);
    void collectSubtree(GameObject& o, std::vector<GameObject*>& out);
    void deleteObject(GameObject* o);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<Component*> _live;
    bool _liveHoles = false;
    int _dispatching = 0;
    std::vector<Ref<Component>> _startQueue;

    int _constructionDepth = 0;
    std::vector<Ref<GameObject>> _constructed;

    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<Ref<Component>> _componentDestroyQueue;
};

template <class T>
T* findObjectOfType(bool includeInactive = false)
{
    return World::get().findObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false)
{
    return World::get().findObjectsOfType<T>(includeInactive);
}

// RAII form of begin/endConstruction.
class ConstructionScope {
public:
    ConstructionScope() { World::get().beginConstruction(); }
    ~ConstructionScope() { World::get().endConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

} // namespace engine
