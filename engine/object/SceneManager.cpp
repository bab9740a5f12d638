/*
 * Keeps scene builders by name and swaps the running scene for a newly built one. loadScene only
 * notes a request; applyPending later passes it to loadSceneNow, which destroys the old scene's
 * objects, runs the builder and then tells the listeners.
 */
#include "engine/object/SceneManager.h"

#include <map>

#include "engine/object/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/SaveBatch.h"

namespace engine {
namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string active;
    std::string pending;
    bool hasPending = false;
    Delegate<const std::string&> loaded;
};
SceneState& st()
{
    // Created on first use, so static registrations in other files work in any initialisation
    // order.
    static SceneState* s = new SceneState();
    return *s;
}
} // namespace

void SceneManager::registerScene(std::string name, Builder builder)
{
    // Registering a name again replaces its builder.
    st().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) { return st().builders.count(name) != 0; }

void SceneManager::loadScene(std::string_view name)
{
    if (!hasScene(name)) {
        Log::error("no scene named \"", name, "\"");
        return;
    }
    // The last request wins: asking for A, then B, loads only B.
    st().pending = std::string(name);
    st().hasPending = true;
}

bool SceneManager::loadSceneNow(std::string_view name)
{
    auto it = st().builders.find(name);
    if (it == st().builders.end()) {
        Log::error("no scene named \"", name, "\"");
        return false;
    }
    // Cleared before the builder runs, so a loadScene made while building stays pending for the
    // next applyPending.
    st().hasPending = false;
    // Building a scene (and the start-up that runs in the intro's) changes many stored values:
    // each store writes once, when the scene stands.
    SaveBatch saves;
    World::get().flushDestroyed();
    World::get().destroySceneObjects();
    st().active = it->first;
    {
        // Closes before the listeners are called; if outermost, awake and onEnable have run by
        // then.
        ConstructionScope scope;
        it->second();
    }
    st().loaded.invoke(st().active);
    return true;
}

const std::string& SceneManager::activeSceneName() { return st().active; }
bool SceneManager::loadPending() { return st().hasPending; }

void SceneManager::applyPending()
{
    if (!st().hasPending)
        return;
    const std::string name = st().pending;
    loadSceneNow(name);
}

Delegate<const std::string&>& SceneManager::sceneLoaded() { return st().loaded; }

void SceneManager::reset()
{
    // Builders and listeners stay registered.
    st().active.clear();
    st().pending.clear();
    st().hasPending = false;
}

} // namespace engine
