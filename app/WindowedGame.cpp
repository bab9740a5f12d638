#include "app/WindowedGame.h"

#include <cstdio>

#include <SDL.h>

#include <algorithm>

#include "app/GameLooks.h"
#include "app/LevelLoop.h"
#include "core/Maptool.h"
#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/input/SdlInputPump.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Window.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "profile/PlayerInfo.h"
#include "engine/platform/Resources.h"
#include "services/Def.h"

namespace app {

using namespace engine;

const char* startScene() { return Def::SCENE_MAIN; }

namespace {

// The look of the game scene is for builds that draw; headless never installs it.
void loadStartScene(const std::string& scene, LevelLoop& loop, int level)
{
    GameLooks::install();
    if (scene == Def::SCENE_MAIN && level > 0 && loop.start(level))
        return;
    SceneManager::loadSceneNow(scene);
}

} // namespace

int runWindowed(bool fullscreen, int level)
{
    Window::Options options;
    options.fullscreen = fullscreen;
    std::string why;
    std::unique_ptr<Window> window = Window::open(options, &why);
    if (!window) {
        std::fprintf(stderr, "lobtoss: cannot open a window (%s)\n", why.c_str());
        return NO_WINDOW;
    }
    auto device = Renderer::createGLDevice();
    if (!device) {
        std::fprintf(stderr, "lobtoss: the OpenGL 3.3 renderer cannot run on this context\n");
        return NO_WINDOW;
    }
    std::printf("Lob Toss: %s video, %s\n", SDL_GetCurrentVideoDriver(), device->description().c_str());
    Renderer::setDevice(std::move(device));
    Application::setHeadless(false);
    if (auto speakers = MixerAudioDevice::open(&why))
        Audio::setDevice(std::move(speakers));
    else
        std::fprintf(stderr, "lobtoss: no sound (%s); playing on silently\n", why.c_str());

    SdlInputPump pump;
    Window* w = window.get();
    pump.install(
        [w] {
            SdlInputPump::Geometry g;
            w->windowSize(g.windowPoints.x, g.windowPoints.y);
            w->drawableSize(g.drawablePixels.x, g.drawablePixels.y);
            return g;
        },
        [w](const SDL_Event& e) { return w->handle(e); });

    // The profile is read once at start-up; it also claims the data folder for this game.
    PlayerInfo::Instance().load();
    LevelLoop loop;
    loadStartScene(startScene(), loop, level > 0 ? level : LevelLoop::firstLevel());
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!Application::quitRequested()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        Engine::get().frame(dt);
        window->swap();
        loop.poll(static_cast<double>(SDL_GetPerformanceCounter()) / freq);
    }
    // Objects go first so their onDestroy still finds the devices they used.
    Engine::get().resetWorld();
    Renderer::setDevice(nullptr);
    Audio::setDevice(nullptr);
    GameLooks::uninstall();
    return 0;
}

int runScreenshot(const ScreenshotOptions& o)
{
    std::string why;
    auto context = OffscreenContext::create(o.width, o.height, &why);
    if (!context) {
        std::fprintf(stderr, "lobtoss screenshot: no offscreen OpenGL (%s)\n", why.c_str());
        return 1;
    }
    auto device = Renderer::createGLDevice();
    if (!device) {
        std::fprintf(stderr, "lobtoss screenshot: the OpenGL 3.3 renderer cannot run here\n");
        return 1;
    }
    Screen::setSize(o.width, o.height);
    Renderer::setDevice(std::move(device));
    const std::string scene = o.scene.empty() ? startScene() : o.scene;
    if (!SceneManager::hasScene(scene)) {
        std::fprintf(stderr, "lobtoss screenshot: no scene \"%s\"\n", scene.c_str());
        Renderer::setDevice(nullptr);
        return 2;
    }
    if (o.level > 0 && !Resources::exists(Maptool::levelName(o.level))) {
        std::fprintf(stderr, "lobtoss screenshot: there is no level %d in %s\n", o.level,
                     Application::contentRoot().c_str());
        Renderer::setDevice(nullptr);
        return 2;
    }
    LevelLoop loop;
    loadStartScene(scene, loop, o.level);
    // Virtual time, as headless: the same frames give the same picture.
    for (int i = 0; i < std::max(1, o.frames); ++i) {
        Engine::get().frame(1.0 / 60.0);
        // Stands in for the swap: without it the software rasteriser queues frame after frame.
        context->finish();
    }
    const auto rgba = context->readPixels();
    const bool ok = Renderer::writePng(o.path, o.width, o.height, rgba);
    if (ok)
        std::printf("%s: %d x %d, %d frames, %s\n", o.path.c_str(), o.width, o.height, o.frames,
                    Renderer::device().description().c_str());
    Engine::get().resetWorld();
    Renderer::setDevice(nullptr);
    GameLooks::uninstall();
    return ok ? 0 : 1;
}

} // namespace app
