#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/object/Delegate.h"

namespace engine {

// Engine scenes are builder functions registered by name ("IntroScene", "GameScene", ...).
// Loading one replaces the current scene at the end of the frame: every object not marked to
// survive is destroyed, then the builder runs.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void registerScene(std::string name, Builder builder);
    static bool hasScene(std::string_view name);

    static void loadScene(std::string_view name);     // at the end of this frame
    static bool loadSceneNow(std::string_view name);  // outside any callback only
    static const std::string& activeSceneName();
    static bool loadPending();

    // Engine loop: applies a pending load.
    static void applyPending();

    static Delegate<const std::string&>& sceneLoaded();
    static void reset();
};

// Registers a scene from a static initialiser: `static SceneRegistration reg("GameScene", build);`
struct SceneRegistration {
    SceneRegistration(std::string name, SceneManager::Builder builder)
    {
        SceneManager::registerScene(std::move(name), std::move(builder));
    }
};

} // namespace engine
