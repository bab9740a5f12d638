#pragma once
#include <string_view>


namespace engine {
class GameObject;
}

namespace app {

// The look of the game scene: meshes, materials, lights and particle effects hung on the pieces
// the scene and the obstacle templates build. Only a build that draws installs it; headless runs
// keep bare physics objects and pay nothing.
class GameLooks {
public:
    // Hooks the scene's and the obstacle templates' decorators and registers the effects.
    static void install();
    static void uninstall();

    static void decorateScene(engine::GameObject& go, std::string_view kind);
    // Dresses an obstacle in the look its kind names ("can/wood", "paint/7A9A4A"...).
    static void decorateObstacle(engine::GameObject& root, std::string_view look);
};

} // namespace app
