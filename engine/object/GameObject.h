#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"

namespace engine {

// A node of the scene: a name, tag, layer, active flag, a transform and components. The world
// owns every GameObject; create them with GameObject::create and remove them with destroy().
class GameObject : public Object {
public:
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);
    // Finds an active object by name; a name with '/' is a path from a root object.
    static GameObject* find(std::string_view name);

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void setActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    template <class T, class... A>
    T* addComponent(A&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* c = owned.get();
        attach(std::move(owned));
        return c;
    }

    template <class T>
    T* getComponent() const
    {
        for (const auto& c : _components) {
            if (c->_destroyPending)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending)
                out.push_back(t);
        }
        return out;
    }

    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false)
    {
        if (!includeInactive && !_activeInHierarchy)
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (Transform* child : _transform.children()) {
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false)
    {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* getComponentInParent()
    {
        for (Transform* t = &_transform; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>())
                return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // Same as destroy(component): it goes at the end of the frame.
    void removeComponent(Component* component);

    // Keeps the object's root alive across scene changes.
    void setDontDestroyOnLoad();
    bool survivesSceneChange() const;
    bool isDestroyPending() const { return _destroyPending; }

    ~GameObject() override;

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

    void attach(std::unique_ptr<Component> component);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive)
    {
        if (!includeInactive && !_activeInHierarchy)
            return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false; // set when the world adopts the object
    bool _destroyPending = false;
    bool _survives = false;
    int _worldIndex = -1;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::getComponent() const
{
    return _gameObject->getComponent<T>();
}

// Destroys the object (with its children) or component at the end of the frame; a delay in
// seconds of game time waits that long first.
void destroy(GameObject* object, float delaySeconds = 0.0f);
void destroy(Component* component);

} // namespace engine
