#include <SDL.h>

#include <cmath>
#include <set>

#include "app/GameLooks.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/input/SdlInputPump.h"
#include "engine/physics/Physics.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Render.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Can.h"
#include "tools/BotPlayer.h"

using namespace engine;

namespace {

std::vector<MeshRenderer*> looksOf(GameObject& go) { return go.getComponentsInChildren<MeshRenderer>(true); }

// Installs the looks for one test and takes them away after, so other suites stay bare.
class LooksInstalled {
public:
    LooksInstalled() { app::GameLooks::install(); }
    ~LooksInstalled() { app::GameLooks::uninstall(); }
};

class GameLooksTest : public WorldFixture {};

// The scene's own pieces: bare without the looks; with them every ground, backdrop and the ready
// area are drawn, and a sun lights them.
TEST_F(GameLooksTest, GameSceneIsBareHeadlessAndDressedWithTheLooks)
{
    ASSERT_TRUE(SceneManager::loadSceneNow("GameScene"));
    EXPECT_TRUE(findObjectsOfType<MeshRenderer>(true).empty());
    EXPECT_TRUE(findObjectsOfType<Light>(true).empty());
    LooksInstalled looks;
    ASSERT_TRUE(SceneManager::loadSceneNow("GameScene"));
    for (const char* piece : {"NormalGround", "PlateGround", "DrumGround", "ThemeOutside", "ThemeCircus", "ReadyArea"}) {
        GameObject* go = GameObject::find(piece);
        ASSERT_TRUE(go) << piece;
        EXPECT_FALSE(looksOf(*go).empty()) << piece;
    }
    EXPECT_NE(Light::main(), nullptr);
}

// Every placed kind gets something to see once the looks are in; without them a template is bare
// physics, which is what tests, bots and the headless game build.
TEST_F(GameLooksTest, EveryObstacleKindIsDrawnOnlyWithTheLooksInstalled)
{
    for (int type = 0; type < OBSTACLE_TYPE_COUNT; ++type) {
        const char* name = obstacleTypeName(static_cast<ObstacleType>(type));
        GameObject* bare = Templates::instantiateAt(ObstacleManager::TEMPLATE_TABLE, type, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr);
        ASSERT_TRUE(bare) << name;
        EXPECT_TRUE(looksOf(*bare).empty()) << name;
        LooksInstalled looks;
        GameObject* drawn = Templates::instantiateAt(ObstacleManager::TEMPLATE_TABLE, type, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr);
        ASSERT_TRUE(drawn) << name;
        EXPECT_FALSE(looksOf(*drawn).empty()) << name;
        destroy(bare);
        destroy(drawn);
    }
}

// The game's effect names draw particles, and each effect is gone once it has played.
TEST_F(GameLooksTest, GameEffectsPlayParticlesAndRemoveThemselves)
{
    LooksInstalled looks;
    for (const char* path : {"Effect/Impact", "Effect/ImpactIron", "Effect/ImpactWood", "Effect/Shatter"}) {
        Ref<GameObject> effect = Templates::instantiate(path, glm::vec3(0.0f, 1.0f, 5.0f));
        ASSERT_TRUE(effect) << path;
        step(2);
        ASSERT_TRUE(effect) << path;
        const auto systems = effect->getComponentsInChildren<ParticleSystem>();
        ASSERT_FALSE(systems.empty()) << path;
        EXPECT_TRUE(systems.front()->isAlive()) << path;
        runSeconds(2.0);
        EXPECT_FALSE(effect) << path;
    }
}

class GameLooksSwipeTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            GTEST_SKIP() << "no SDL events: " << SDL_GetError();
        GameSceneFixture::SetUp();
    }
    void TearDown() override
    {
        GameSceneFixture::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL window points have their origin top left; screen fractions bottom left.
    static void push(Uint32 type, glm::vec2 fraction)
    {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(fraction.x * static_cast<float>(Screen::width()));
        const int y = static_cast<int>((1.0f - fraction.y) * static_cast<float>(Screen::height()));
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
};

// The window's mouse path end to end: SDL events through the input pump, as a player's swipe from
// the waiting ball to where the bot would release it, throw that ball towards the cans.
TEST_F(GameLooksSwipeTest, MouseSwipeThroughTheSdlPumpThrowsABall)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    play(1);
    step(30);
    SdlInputPump pump;
    pump.install(
        [] {
            SdlInputPump::Geometry g;
            g.windowPoints = g.drawablePixels = {Screen::width(), Screen::height()};
            return g;
        },
        nullptr);
    const std::vector<Ball*> ready = waiting();
    ASSERT_FALSE(ready.empty());
    Ball* ball = ready.front();
    const glm::vec3 start = ball->transform().position();
    const auto aim = BotPlayer::aim(start, {0.0f, 1.45f, 12.0f});
    ASSERT_TRUE(aim);
    push(SDL_MOUSEBUTTONDOWN, onScreen(start));
    step(1);
    push(SDL_MOUSEMOTION, aim->screen);
    step(1);
    push(SDL_MOUSEBUTTONUP, aim->screen);
    step(2);
    EXPECT_TRUE(ball->isShoot());
    runSeconds(0.5);
    EXPECT_GT(ball->transform().position().z, start.z + 3.0f);
}

constexpr int W = 180, H = 320;

class GameLooksPictureTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::string why;
        _context = OffscreenContext::create(W, H, &why);
        if (!_context)
            GTEST_SKIP() << "no OpenGL here: " << why;
        Screen::setSize(W, H);
        Renderer::setDevice(Renderer::createGLDevice());
        ASSERT_FALSE(Renderer::isHeadless());
        _looks.emplace();
    }
    void TearDown() override
    {
        Engine::get().resetWorld();
        _looks.reset();
        Renderer::setDevice(nullptr);
        _context.reset();
        WorldFixture::TearDown();
    }

    std::vector<std::uint8_t> picture()
    {
        Renderer::renderNow();
        _context->finish();
        return _context->readPixels();
    }

    static glm::ivec3 at(const std::vector<std::uint8_t>& rgba, glm::vec3 screen)
    {
        const int x = std::clamp(static_cast<int>(screen.x), 0, W - 1), y = std::clamp(static_cast<int>(screen.y), 0, H - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

private:
    std::unique_ptr<OffscreenContext> _context;
    std::optional<LooksInstalled> _looks;
};

// Level 1 of the game's content, drawn: a real picture, and each can shows where the camera math
// puts its middle, which only the cans' own pixels can explain (the same frame without them
// differs exactly there).
TEST_F(GameLooksPictureTest, LevelOneShowsItsCansWhereTheCameraPutsThem)
{
    ASSERT_TRUE(Game::startStage(1));
    step(20);
    const std::vector<std::uint8_t> withCans = picture();
    std::set<int> colors;
    for (std::size_t i = 0; i + 3 < withCans.size(); i += 4 * 7)
        colors.insert(withCans[i] << 16 | withCans[i + 1] << 8 | withCans[i + 2]);
    EXPECT_GT(colors.size(), 200u);

    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    std::vector<glm::vec3> middles;
    std::vector<GameObject*> cans;
    for (Can* can : findObjectsOfType<Can>()) {
        auto* c = can->getComponent<CylinderCollider>();
        ASSERT_TRUE(c);
        middles.push_back(cam->worldToScreenPoint(can->transform().transformPoint(c->center())));
        cans.push_back(&can->gameObject());
    }
    ASSERT_FALSE(cans.empty());
    for (GameObject* can : cans)
        can->setActive(false);
    const std::vector<std::uint8_t> without = picture();
    for (const glm::vec3& m : middles) {
        ASSERT_GT(m.z, 0.0f);
        const glm::ivec3 a = at(withCans, m), b = at(without, m);
        const int diff = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        EXPECT_GT(diff, 60) << "can at screen (" << m.x << ", " << m.y << ")";
    }
}

} // namespace
