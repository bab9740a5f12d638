#pragma once
#include "engine/object/GameObject.h"
#include "engine/object/TypeName.h"
#include "engine/object/World.h"

namespace engine {

// The managers' `Instance`: the component already in the scene, else a new object named after
// the class carrying one, which survives scene changes. The cached reference turns null by
// itself when the object goes (World::reset between tests does that).
//
//   static GameManager& Instance() { return engine::singleton<GameManager>(); }
template <class T>
T& singleton(bool survives = true)
{
    static Ref<T> cached;
    if (T* t = cached.get(); t && !t->gameObject().isDestroyPending())
        return *t;
    T* found = findObjectOfType<T>(true);
    if (found && found->gameObject().isDestroyPending())
        found = nullptr;
    if (!found) {
        GameObject* go = GameObject::create(typeName<T>());
        if (survives)
            go->setDontDestroyOnLoad();
        found = go->addComponent<T>();
    }
    cached = found;
    return *found;
}

// The `Instance` of a scene component: the one in the scene, found on first use, or null.
template <class T>
T* sceneInstance()
{
    static Ref<T> cached;
    if (T* t = cached.get(); t && !t->gameObject().isDestroyPending())
        return t;
    T* found = findObjectOfType<T>(true);
    cached = found;
    return found;
}

} // namespace engine
