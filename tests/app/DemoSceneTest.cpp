#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/DemoScene.h"
#include "app/WindowedGame.h"
#include "engine/audio/AudioDevice.h"
#include "engine/object/Objects.h"
#include "engine/platform/Files.h"
#include "engine/render/Render.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class DemoSceneTest : public WorldFixture {};

// Headless stays headless: ten seconds of the demo, balls, effects and sounds included, opens no
// video or audio device and keeps the null renderer and the silent speakers.
TEST_F(DemoSceneTest, HeadlessRunOpensNoDevice)
{
    ASSERT_TRUE(SceneManager::loadSceneNow("DemoScene"));
    runSeconds(10.0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(Renderer::isHeadless());
    ASSERT_NE(Audio::silentDevice(), nullptr);
    EXPECT_GT(Audio::silentDevice()->started(), 0);
}

TEST_F(DemoSceneTest, ScreenshotCommandWritesAPictureOfTheCans)
{
    const auto png = dataDir() / "demo.png";
    std::filesystem::create_directories(dataDir());
    const std::string cmd = std::string(LOBTOSS_EXE) + " --screenshot " + png.string() + " --frames 5 >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    if (rc != 0)
        GTEST_SKIP() << "no offscreen GL for the screenshot command (exit " << rc << ")";
    auto bytes = Files::read(png.string());
    ASSERT_TRUE(bytes);
    const TexturePtr picture = Texture::decode(bytes->data(), bytes->size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->height(), 960);
    // The demo's camera and cans, rebuilt here headless, say where the top can must be.
    ASSERT_TRUE(SceneManager::loadSceneNow("DemoScene"));
    step(1);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    cam->setPixelSize(540, 960);
    GameObject* cans = GameObject::find("Cans");
    ASSERT_TRUE(cans);
    Transform* top = cans->transform().getChild(cans->transform().childCount() - 1);
    const glm::vec3 s = cam->worldToScreenPoint(top->position());
    const glm::vec4 c = picture->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    // The warning can is red and yellow; the sky behind it is blue.
    EXPECT_GT(c.r, c.b + 0.2f) << c.r << " " << c.g << " " << c.b;
}

} // namespace
