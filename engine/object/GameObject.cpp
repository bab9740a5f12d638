/*
 * Forwards creation, activation, attachment and destruction of objects to World, and looks objects
 * up by name in World's lists. The flag for surviving a scene change is written to and read from
 * the root of the hierarchy, so a whole tree shares one answer.
 */
#include "engine/object/GameObject.h"

#include "engine/object/World.h"

namespace engine {

GameObject* GameObject::create(std::string name, Transform* parent)
{
    return World::get().createObject(std::move(name), parent);
}

GameObject* GameObject::find(std::string_view name)
{
    World& w = World::get();
    // Splits at the first slash: "UI/Menu/Play" looks for an active root "UI" and asks its
    // transform for "Menu/Play". If the rest is not found there, the next root of the same name is
    // tried.
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        const std::string_view rootName = name.substr(0, slash);
        for (GameObject* r : w.roots()) {
            if (r->name() == rootName && r->activeInHierarchy()) {
                if (Transform* t = r->transform().find(name.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
                    return &t->gameObject();
            }
        }
        // A path that fails does not fall back to the search by plain name.
        return nullptr;
    }
    // With duplicate names, the first match in World's list order wins.
    for (const auto& o : w.objects()) {
        if (o->name() == name && o->activeInHierarchy() && !o->isDestroyPending())
            return o.get();
    }
    return nullptr;
}

void GameObject::setActive(bool active) { World::get().setActive(*this, active); }

void GameObject::attach(std::unique_ptr<Component> component)
{
    World::get().attach(*this, std::move(component));
}

void GameObject::removeComponent(Component* component) { World::get().destroy(component); }

void GameObject::setDontDestroyOnLoad()
{
    // Calling this on a child marks its whole tree. A child moved under another root later follows
    // that root's flag.
    _transform.root().gameObject()._survives = true;
}

bool GameObject::survivesSceneChange() const
{
    return const_cast<Transform&>(_transform).root().gameObject()._survives;
}

GameObject::~GameObject() = default;

void destroy(GameObject* object, float delaySeconds) { World::get().destroy(object, delaySeconds); }
void destroy(Component* component) { World::get().destroy(component); }

} // namespace engine
