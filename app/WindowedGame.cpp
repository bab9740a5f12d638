#include "app/WindowedGame.h"

#include "app/DesktopBrowser.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <SDL.h>

#include <algorithm>

#include "app/GameLooks.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Maptool.h"
#include "engine/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/input/SdlInputPump.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPacer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"
#include "ui/UIGameFlow.h"
#include "ui/UIIngame.h"
#include "ui/UIManager.h"

namespace app {

using namespace engine;

const char* startScene() { return Def::SCENE_MAIN; }

namespace {

// The look of the game scene is for builds that draw; headless never installs it. The game scene
// opens on STAGE level `level`, or without one on the main menu when `menu` asks for it.
void loadStartScene(const std::string& scene, int level, bool menu)
{
    GameLooks::install();
    if (scene == Def::SCENE_MAIN && level > 0 && UIGameFlow::openStage(level))
        return;
    if (scene == Def::SCENE_MAIN && menu && UIGameFlow::openMain())
        return;
    SceneManager::loadSceneNow(scene);
}

// Ends the game the way the play controller would before it opens `popup`.
void openResultPopup(const ScreenshotOptions& o)
{
    if (Game* game = Game::Instance()) {
        const bool over = o.popup == "GameoverPopup" || o.popup == "ContinuePopup";
        if (over) {
            game->isWin = o.popup == "GameoverPopup" && !o.lose ? Def::WIN : Def::LOSE;
            game->isGameOver = game->isGameOverPopup = true;
        }
    }
    UIManager::Instance().showPopup(o.popup);
}

} // namespace

int runWindowed(const WindowOptions& o)
{
    Window::Options options;
    options.fullscreen = o.fullscreen;
    options.width = o.width;
    options.height = o.height;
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
    // Only a player at the window gets pages opened in the browser.
    DesktopBrowser::setEnabled(true);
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
            g.view = w->view();
            return g;
        },
        [w](const SDL_Event& e) {
            // A window put away is the desktop's "sent to the background": the game pauses.
            const bool away = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) ||
                              e.type == SDL_APP_WILLENTERBACKGROUND;
            if (away)
                UIIngame::applicationPause();
            return w->handle(e);
        });

    // The profile is read once at start-up, before anything could change (and so save) it; it
    // also claims the data folder for this game.
    PlayerInfo::Instance().load();
    // A player starts on the main menu; --level jumps straight into that level.
    loadStartScene(startScene(), o.level, true);
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 first = last;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    long slept = 0;
    WindowPacer pacer;
    while (!Application::quitRequested()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        Engine::get().frame(dt);
        window->swap();
        ++frames;
        // The window may have moved to a display of another rate.
        pacer.setRefreshRate(window->refreshRate());
        slept += pacer.frameDone() > 0.0;
    }
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - first) / freq;
    std::printf("Lob Toss: %ld frames in %.1f s, %.1f fps; the display runs at %.0f Hz and %ld frames slept out "
                "their period\n",
                frames, seconds, seconds > 0 ? frames / seconds : 0.0, 1.0 / pacer.period(), slept);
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
    // A picture never touches the player's profile: its results pay into a folder of its own.
    const std::string oldData = Application::persistentDataPath();
    const std::string scratch = (std::filesystem::temp_directory_path() / ("lobtoss-shot-" + std::to_string(::getpid()))).string();
    Application::setPersistentDataPath(scratch);
    if (!o.language.empty())
        GameManager::Instance().setMyLanguage(o.language);
    loadStartScene(scene, o.level, false);
    // Virtual time, as headless: the same frames give the same picture.
    auto run = [&](int frames) {
        for (int i = 0; i < std::max(1, frames); ++i) {
            Engine::get().frame(1.0 / 60.0);
            // Stands in for the swap: without it the software rasteriser queues frame after frame.
            context->finish();
        }
    };
    run(o.frames);
    if (!o.popup.empty()) {
        openResultPopup(o);
        run(60);
    }
    const auto rgba = context->readPixels();
    const bool ok = Renderer::writePng(o.path, o.width, o.height, rgba);
    if (ok)
        std::printf("%s: %d x %d, %d frames, %s\n", o.path.c_str(), o.width, o.height, o.frames,
                    Renderer::device().description().c_str());
    Engine::get().resetWorld();
    Renderer::setDevice(nullptr);
    GameLooks::uninstall();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    Application::setPersistentDataPath(oldData);
    return ok ? 0 : 1;
}

} // namespace app
