#pragma once
#include <functional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace app {

// The engine scene "GameScene": camera, grounds and backdrops, the play area and aiming surface,
// the ready area and racks, and the play controller, loader, rack and obstacle owner. The same
// builder serves the window, the headless runner, tests and bots.
//
// Geometry a level has to respect: balls wait at y 0, z 0 and the ground's top is at y -0.15 from
// z 0.5 on. The play area's floor is at y 0.7 (0.85 above the ground) and it runs to z 34, so
// anything lying or standing on the ground (a can is 0.8 tall) is out of play: targets stand on
// stands or hang above y 0.7. A full-power flick reaches targets between z 8 and 16 at heights
// from about 1 to 2.5.
struct GameScene {
    static constexpr const char* NAME = "GameScene";
    // Balls rest with their centre at y 0; the ground's top is one ball radius below.
    static constexpr float GROUND_TOP = -0.15f;

    // Builds the scene into the current world (SceneManager does this on loadScene).
    static void build();
    // The camera, grounds and backdrops alone, dressed as in the game: the intro builds them
    // under its logo so that their first drawing is done before the game scene opens.
    static void buildScenery();
    // Registers the scene, a template for each ball design and the effect templates (idempotent).
    static void registerAll();

    // Where the renderer gives scene pieces their looks: called with each visible piece and
    // what it is ("camera", "ground", "backdrop", "ready-area",
    // "ball", "effect", and a ball's "Fireball", "Shine" and "Tail"). Empty headless.
    static std::function<void(engine::GameObject&, std::string_view kind)> decorate;
};

} // namespace app
