#pragma once
#include <string>

#include "engine/object/Objects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

// The views as a player finds them: by the names on their objects.
namespace screens {

// An object by its path of names from a view's root, active or not ("StageUI/BallBox/Txt").
inline engine::GameObject* at(const std::string& path)
{
    std::size_t slash = path.find('/');
    engine::GameObject* node = nullptr;
    for (const auto& o : engine::World::get().objects()) {
        if (o->name() == path.substr(0, slash) && !o->isDestroyPending())
            node = o.get();
    }
    while (node && slash != std::string::npos) {
        const std::size_t next = path.find('/', slash + 1);
        const std::string name = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        engine::GameObject* child = nullptr;
        for (engine::Transform* t : node->transform().children()) {
            if (t->gameObject().name() == name)
                child = &t->gameObject();
        }
        node = child;
        slash = next;
    }
    return node;
}

// The label at `path`, or a text no label has, so that a missing one fails the comparison.
inline std::string text(const std::string& path)
{
    engine::GameObject* o = at(path);
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<no label " + path + ">";
}

inline bool shown(const std::string& path)
{
    engine::GameObject* o = at(path);
    return o && o->activeInHierarchy();
}

// Presses the control of that name as a click would; false when none takes it.
inline bool press(const std::string& name) { return engine::EventSystem::current().pressControl(name); }

// The name of the popup on top, or "" when none is open.
inline std::string topPopup()
{
    UIScreen* p = UIManager::Instance().topPopup();
    return p ? p->gameObject().name() : "";
}

inline std::string topScreen()
{
    UIScreen* s = UIManager::Instance().topScreen();
    return s ? s->gameObject().name() : "";
}

} // namespace screens
