#include "app/GameScene.h"

#include <string>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameLayers.h"
#include "core/InputManager.h"
#include "core/LevelLoader.h"
#include "core/SoundManager.h"
#include "engine/object/Objects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "services/Def.h"
#include "targets/ObstacleManager.h"
#include "targets/PanelScore.h"
#include "ui/kit/BGScaler.h"
#include "ui/startup/StartupScenes.h"
#include "ui/UIViews.h"

namespace app {
namespace {

using engine::BoxCollider;
using engine::GameObject;

// Effects remove themselves once their particles would have finished.
class AutoDestroy : public engine::Component {
public:
    float seconds = 1.0f;
    void start() override { engine::destroy(&gameObject(), seconds); }
};

constexpr float BALL_RADIUS = 0.15f;
constexpr float BALL_MASS = 0.5f;
constexpr float BALL_DRAG = 0.5f;
constexpr float GROUND_TOP = GameScene::GROUND_TOP;
static_assert(GROUND_TOP == -BALL_RADIUS);
// A ball or can lying on the ground sits wholly below this, so it is out of the play area.
constexpr float PLAY_AREA_BOTTOM = 0.7f;
// Level with the foot of the circus wall, so no gap shows between them.
constexpr float CIRCUS_FLOOR_TOP = -1.0f;

void decorateAs(GameObject& go, std::string_view kind)
{
    if (GameScene::decorate)
        GameScene::decorate(go, kind);
}

GameObject* box(const char* name, const glm::vec3& center, const glm::vec3& size, engine::Transform* parent = nullptr)
{
    GameObject* go = GameObject::create(name, parent);
    go->transform().setPosition(center);
    go->addComponent<BoxCollider>()->setSize(size);
    return go;
}

GameObject* buildBall(int design)
{
    GameObject* go = GameObject::create("Ball" + std::to_string(design));
    go->setTag("Ball");
    go->setLayer(GameLayers::layer(GameLayers::BALL));
    auto* rb = go->addComponent<engine::Rigidbody>();
    rb->setMass(BALL_MASS);
    rb->setDrag(BALL_DRAG);
    rb->setAngularDrag(1.0f);
    go->addComponent<engine::SphereCollider>()->setRadius(BALL_RADIUS);
    auto* ball = go->addComponent<Ball>();
    ball->_effectNormal = "Effect/Impact";
    ball->_effectIron = "Effect/ImpactIron";
    ball->_effectWood = "Effect/ImpactWood";
    ball->_effectScore = "Effect/ChallengeScore";
    ball->_soundFireballFire = SoundManager::clip("Sound/FireballFire");
    ball->_soundBallTail = SoundManager::clip("Sound/BallTail");
    ball->_soundballHitGround = SoundManager::clip("Sound/BallHitGround");
    // The looping effects ride on the ball, switched on and off with their objects; where the
    // renderer's particle templates are registered they are those, else empty stand-ins.
    auto effect = [&](const char* name, const char* path) {
        GameObject* e = engine::Templates::has(path) ? engine::Templates::instantiate(path, &go->transform()) : nullptr;
        if (!e)
            e = GameObject::create(name, &go->transform());
        e->setName(name);
        e->setActive(false);
        decorateAs(*e, name);
        return e;
    };
    ball->_effectFireball = effect("Fireball", "Effect/FireballGlow");
    ball->_effectShine = effect("Shine", "Effect/Shine");
    ball->_effectTail = effect("Tail", "Effect/Tail");
    decorateAs(*go, "ball");
    return go;
}

GameObject* buildEffect(const char* name, float seconds)
{
    GameObject* go = GameObject::create(name);
    go->addComponent<AutoDestroy>()->seconds = seconds;
    decorateAs(*go, "effect");
    return go;
}

} // namespace

std::function<void(engine::GameObject&, std::string_view)> GameScene::decorate;

void GameScene::build()
{
    GameLayers::ensure();
    InputManager::Instance();
    engine::ConstructionScope scope;

    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0.0f, 1.8f, -2.5f});
    cam->transform().setEulerAngles({10.0f, 0.0f, 0.0f});
    cam->addComponent<engine::Camera>()->setFieldOfView(60.0f);
    decorateAs(*cam, "camera");

    // Grounds: the loader shows the ones of the level's kind.
    // Grounds start in front of the ready area, so a waiting ball touches nothing but its rack.
    GameObject* normalGround = box("NormalGround", {0.0f, GROUND_TOP - 0.5f, 20.5f}, {40.0f, 1.0f, 39.0f});
    GameObject* plateGround = box("PlateGround", {0.0f, GROUND_TOP - 0.45f, 16.0f}, {12.0f, 0.9f, 30.0f});
    // The drums' floor ends well short of the rack: a drum rolls off its front edge and drops out
    // of the play area before it reaches the waiting balls.
    GameObject* drumGround = box("DrumGround", {0.0f, GROUND_TOP - 0.5f, 26.5f}, {40.0f, 1.0f, 35.0f});
    for (GameObject* g : {normalGround, plateGround, drumGround})
        decorateAs(*g, "ground");
    GameObject* themeOutside = box("ThemeOutside", {0.0f, 10.0f, 38.5f}, {80.0f, 24.0f, 1.0f});
    GameObject* themeCircus = box("ThemeCircus", {0.0f, 10.0f, 38.5f}, {80.0f, 24.0f, 1.0f});
    // The tent has a floor of its own, lower than any ground: a kind of level without ground
    // still stands in the ring, and what falls from it lands there, out of play.
    box("Floor", {0.0f, CIRCUS_FLOOR_TOP - 0.5f, 19.5f}, {40.0f, 1.0f, 37.0f}, &themeCircus->transform());
    for (GameObject* t : {themeOutside, themeCircus}) {
        decorateAs(*t, "backdrop");
        t->addComponent<BGScaler>();
    }

    // Everything thrown ends up below its floor or beyond its walls, and so leaves it.
    GameObject* playArea = box("PlayArea", {0.0f, (PLAY_AREA_BOTTOM + 14.0f) * 0.5f, 16.0f},
                               {20.0f, 14.0f - PLAY_AREA_BOTTOM, 36.0f});
    playArea->setTag("PlayArea");
    playArea->getComponent<BoxCollider>()->setIsTrigger(true);

    // The invisible aiming surface: a low floor for short throws and a wall for high ones. The
    // floor starts just in front of the rack, so every throw flies forward and rises into the
    // play area; a flick that ends lower on the screen than its near edge (about 0.31 of the
    // height) aims at nothing and throws nothing.
    const int aimLayer = GameLayers::layer(GameLayers::RAYCAST_TARGET);
    GameObject* aim = GameObject::create("RaycastTarget");
    for (auto [center, size] : {std::pair{glm::vec3(0.0f, 0.5f, 10.25f), glm::vec3(40.0f, 0.1f, 19.5f)},
                                std::pair{glm::vec3(0.0f, 6.5f, 20.0f), glm::vec3(40.0f, 12.0f, 0.1f)}}) {
        GameObject* part = box("RaycastTarget", center, size, &aim->transform());
        part->setLayer(aimLayer);
        part->getComponent<BoxCollider>()->setIsTrigger(true);
    }

    // The ready area: a floor the waiting balls roll on and a stop at its right end.
    const int readyLayer = GameLayers::layer(GameLayers::READY_AREA);
    GameObject* ready = GameObject::create("ReadyArea");
    for (auto [center, size] : {std::pair{glm::vec3(-1.5f, GROUND_TOP - 0.25f, 0.0f), glm::vec3(6.0f, 0.5f, 1.0f)},
                                std::pair{glm::vec3(0.95f, 0.0f, 0.0f), glm::vec3(0.2f, 0.6f, 1.0f)}}) {
        GameObject* part = box("ReadyArea", center, size, &ready->transform());
        part->setLayer(readyLayer);
        part->setTag("ReadyArea");
    }
    decorateAs(*ready, "ready-area");

    GameObject* root = GameObject::create("Game");
    Game* game = root->addComponent<Game>();
    auto* balls = root->addComponent<BallManager>();
    auto* loader = root->addComponent<LevelLoader>();
    root->addComponent<Computer>();
    auto* obstacles = GameObject::create("Obstacles", &root->transform())->addComponent<ObstacleManager>();
    game->obstacleManager = obstacles;
    loader->_obstacleManager = obstacles;
    loader->_normalGround = normalGround;
    loader->_plateGround = plateGround;
    loader->_drumGround = drumGround;
    loader->_themeOutside = themeOutside;
    loader->_themeCircus = themeCircus;
    for (int i = 0; i < 2; ++i) {
        GameObject* rack = GameObject::create("PlayerBall" + std::to_string(i), &root->transform());
        balls->_playerBall[static_cast<std::size_t>(i)] = rack;
        rack->setActive(i == 0);
    }

    UIViews::buildCanvas();
}

void GameScene::buildScenery()
{
    if (!decorate)
        return;
    GameObject* cam = GameObject::create("Main Camera");
    cam->transform().setPosition({0.0f, 1.8f, -2.5f});
    cam->transform().setEulerAngles({10.0f, 0.0f, 0.0f});
    cam->addComponent<engine::Camera>()->setFieldOfView(60.0f);
    decorateAs(*cam, "camera");
    // The colliders only give the looks their sizes; nothing here moves.
    for (auto [name, center, size] : {std::tuple{"NormalGround", glm::vec3(0.0f, GROUND_TOP - 0.5f, 20.5f), glm::vec3(40.0f, 1.0f, 39.0f)},
                                      std::tuple{"PlateGround", glm::vec3(0.0f, GROUND_TOP - 0.45f, 16.0f), glm::vec3(12.0f, 0.9f, 30.0f)}}) {
        GameObject* g = box(name, center, size);
        decorateAs(*g, "ground");
    }
    for (const char* name : {"ThemeOutside", "ThemeCircus"}) {
        GameObject* t = box(name, {0.0f, 10.0f, 38.5f}, {80.0f, 24.0f, 1.0f});
        decorateAs(*t, "backdrop");
    }
    // The rack's wood is in front of the menu too: its texture is made here, not after the logo.
    GameObject* ready = GameObject::create("ReadyArea");
    box("ReadyArea", {-1.5f, GROUND_TOP - 0.25f, 0.0f}, {6.0f, 0.5f, 1.0f}, &ready->transform());
    decorateAs(*ready, "ready-area");
}

void GameScene::registerAll()
{
    static const bool done = [] {
        for (int i = 0; i < Def::BALL_PRODUCT_COUNT; ++i)
            engine::Templates::registerTemplate("Ball/" + std::to_string(i), [i] { return buildBall(i); });
        // Stand-ins for the one-shot effects, under the renderer's names: where its particle
        // templates were registered first they are the ones shown; otherwise the decorator
        // hangs the renderer's particles on the stand-in.
        for (const char* name : {"Effect/Impact", "Effect/ImpactIron", "Effect/ImpactWood", "Effect/Shatter"}) {
            if (!engine::Templates::has(name))
                engine::Templates::registerTemplate(name, [name] { return buildEffect(name, 1.0f); });
        }
        // The bonus of a ball left over in a challenge step: +3 over each waiting ball, small
        // enough that four side by side on the rack stay apart.
        engine::Templates::registerTemplate("Effect/ChallengeScore", [] { return ChallengeScore::build(3, 56); });
        StartupScenes::warmUp() = buildScenery;
        engine::SceneManager::registerScene(NAME, build);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool registered = (GameScene::registerAll(), true);
}

} // namespace app
