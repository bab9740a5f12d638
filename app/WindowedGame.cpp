#include "app/WindowedGame.h"

#include "app/DesktopBrowser.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "app/GameLooks.h"
#include "core/CustomLevel.h"
#include "app/ReplayGhost.h"
#include "app/ReplayWatch.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "core/LevelLoader.h"
#include "core/ReplayKeeper.h"
#include "core/ReplayPlayer.h"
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
#include "services/Adapter.h"
#include "services/Def.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/PhoneLife.h"
#include "ui/startup/IntroSequence.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "core/UIScreens.h"

namespace app {

using namespace engine;

const char* startScene() { return Def::SCENE_INTRO; }

namespace {

// Close to the launch: static initialisers run before main.
const std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();

double msSinceLaunch()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
}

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

// The main screen is in front and takes presses: the first frame a player could use the menu.
// Until the main screen exists the start-up ends on the in-game screen instead.
bool menuInFront()
{
    if (SceneManager::activeSceneName() != Def::SCENE_MAIN || SceneManager::loadPending())
        return false;
    UIScreen* top = UIManager::Instance().topScreen();
    if (!top || !top->gameObject().activeInHierarchy())
        return false;
    const std::string& name = top->gameObject().name();
    return name == UIScreens::SCREEN_MAIN || name == UIScreens::SCREEN_INGAME;
}

// A save file the game could not use was moved aside at start-up: the player hears where it is
// kept as soon as the menu is in front (the stderr line is for whoever started the game).
void tellKeptProfile()
{
    static bool told = false;
    const std::string& kept = PlayerInfo::Instance().keptUnreadable();
    if (told || kept.empty() || !menuInFront())
        return;
    told = true;
    Adapter::Instance().send(MESSAGE::TOAST, "Saved game unreadable, kept as " +
                                                 std::filesystem::path(kept).filename().string() + "; a new one begins");
}

// Ends the game the way the play controller would before it opens `popup`.
void openResultPopup(const ScreenshotOptions& o)
{
    if (Game* game = Game::Instance()) {
        if (o.popup == "GameoverPopup") {
            game->endAs(o.lose ? GameResult::GAME_OVER : GameResult::CLEARED);
        } else if (o.popup == "ContinuePopup") {
            game->isWin = Def::LOSE;
            game->isGameOver = game->isGameOverPopup = true;
        }
    }
    UIManager::Instance().showPopup(o.popup);
}

// A window put away or left is the desktop's "sent to the background"; a phone's system says so
// in its own events.
std::optional<PhoneLife::Event> phoneLifeEvent(const SDL_Event& e)
{
    using Event = PhoneLife::Event;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return Event::FOCUS_LOST;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Event::FOCUS_GAINED;
        case SDL_WINDOWEVENT_MINIMIZED: return Event::MINIMISED;
        case SDL_WINDOWEVENT_RESTORED: return Event::RESTORED;
        default: return std::nullopt;
        }
    }
    switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_TERMINATING: return Event::BACKGROUND;
    case SDL_APP_DIDENTERFOREGROUND: return Event::FOREGROUND;
    case SDL_APP_LOWMEMORY: return Event::LOW_MEMORY;
    default: return std::nullopt;
    }
}

} // namespace

int runWindowed(const WindowOptions& o)
{
    if (o.gles)
        Renderer::setGLProfile(GLProfile::ES);
    Window::Options options;
    options.fullscreen = o.fullscreen;
    options.icon = "UI/icon_ball";
    options.width = o.width;
    options.height = o.height;
    options.shapeWidth = o.width;
    options.shapeHeight = o.height;
    std::string why;
    std::unique_ptr<Window> window = Window::open(options, &why);
    if (!window) {
        std::fprintf(stderr, "lobtoss: cannot open a window (%s)\n", why.c_str());
        return NO_WINDOW;
    }
    auto device = Renderer::createGLDevice();
    if (!device) {
        std::fprintf(stderr, "lobtoss: the %s renderer cannot run on this context\n",
                     Renderer::profileName(Renderer::glProfile()));
        return NO_WINDOW;
    }
    std::printf("Lob Toss: %s video, %s\n", SDL_GetCurrentVideoDriver(), device->description().c_str());
    // Said at once, even into a file: which context a game got matters most when it is killed.
    std::fflush(stdout);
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
            if (const auto life = phoneLifeEvent(e))
                PhoneLife::handle(*life);
            return w->handle(e);
        });
    // The system ending the game (a phone's background app killed, a desktop's logout): the loop
    // ends, and the profile is written below.
    Application::endOnTermination();

    // The intro starts the services and reads the profile once, before anything could change
    // (and so save) it. A level asked for on the command line skips it.
    ReplayWatch watch;
    if (!o.replay.empty()) {
        IntroSequence::bootServices();
        if (const std::string why = watch.open(o.replay); !why.empty()) {
            std::fprintf(stderr, "lobtoss: %s: %s\n", o.replay.c_str(), why.c_str());
            Renderer::setDevice(nullptr);
            Audio::setDevice(nullptr);
            return 1;
        }
    } else if (!o.custom.empty()) {
        IntroSequence::bootServices();
        GameLooks::install();
        std::string why;
        if (!UIGameFlow::openCustom(CustomLevel::folder(), o.custom, &why)) {
            std::fprintf(stderr, "lobtoss: %s\n", why.c_str());
            loadStartScene(Def::SCENE_MAIN, 0, true);
        }
    } else if (o.level > 0) {
        IntroSequence::bootServices();
        loadStartScene(Def::SCENE_MAIN, o.level, false);
    } else {
        loadStartScene(startScene(), 0, false);
    }
    // Each game that ends is kept in the data folder's replays/; a stage may show the ghost of
    // its best one (a setting, off by default).
    ReplayKeeper::install();
    {
        std::error_code ec;
        ReplayGhost::install(std::filesystem::read_symlink("/proc/self/exe", ec).string());
    }
    const double firstFrameMs = msSinceLaunch();
    double introFrameMs = -1.0;
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 first = last;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    long slept = 0;
    long drawnFrames = 0;
    // The idle wait ends at the first event, so a still screen never makes input wait.
    struct InputClock : WindowPacer::Clock {
        double now() override { return WindowPacer::systemClock().now(); }
        void sleep(double seconds) override { WindowPacer::systemClock().sleep(seconds); }
        bool sleepUntilInput(double seconds) override
        {
            return SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0))) == 1;
        }
    } inputClock;
    WindowPacer pacer(inputClock);
    // A still screen is not drawn again: the window keeps showing its last picture.
    Renderer::setSkipUnchanged(true);
    while (!Application::quitRequested()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        // The insets are the phone's, in points: they grow with the view on a high-DPI screen or a
        // resized window.
        const float perPoint = o.width > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(o.width) : 1.0f;
        Screen::setSafeInsets({o.safeArea.top * perPoint, o.safeArea.right * perPoint, o.safeArea.bottom * perPoint,
                               o.safeArea.left * perPoint});
        // A game is played, and a replay watched, on frames of 1/60 s, the frames its replay is
        // proved on, as many as the wall clock (and a replay's speed) owes.
        if (ReplayPlayer::Instance().inGame())
            watch.frames(dt);
        else if (GameRecorder::Instance().recording())
            watch.playFrames(dt);
        else
            Engine::get().frame(dt);
        const bool drawn = Renderer::frameDrawn();
        if (drawn)
            window->swap();
        ++frames;
        tellKeptProfile();
        drawnFrames += drawn;
        if (introFrameMs < 0.0)
            introFrameMs = msSinceLaunch();
        if (o.exitAfterFirstMenuFrame && menuInFront()) {
            const double menuMs = msSinceLaunch();
            const double logoMs = o.level > 0 ? 0.0 : IntroSequence::LOGO_SECONDS * 1000.0;
            std::printf("Lob Toss: scene ready %.0f ms, first frame shown %.0f ms, main menu interactive %.0f ms "
                        "after launch (%.0f ms of it the logo's hold, so %.0f ms of start-up work)\n",
                        firstFrameMs, introFrameMs, menuMs, logoMs, menuMs - logoMs);
            // Whoever reads the line times the start-up by its arrival, not by our exit.
            std::fflush(stdout);
            break;
        }
        // The window may have moved to a display of another rate.
        pacer.setRefreshRate(window->refreshRate());
        slept += (drawn ? pacer.frameDone() : pacer.frameSkipped()) > 0.0;
    }
    Renderer::setSkipUnchanged(false);
    PhoneLife::saveProfile();
    if (Application::terminationRequested())
        std::printf("Lob Toss: ended by the system (SIGTERM); the profile is saved\n");
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - first) / freq;
    std::printf("Lob Toss: %ld frames in %.1f s, %.1f fps, %ld of them drawn (the rest showed an unchanged "
                "picture); the display runs at %.0f Hz and %ld frames slept out their period\n",
                frames, seconds, seconds > 0 ? frames / seconds : 0.0, drawnFrames, 1.0 / pacer.period(), slept);
    // Objects go first so their onDestroy still finds the devices they used.
    Engine::get().resetWorld();
    Renderer::setDevice(nullptr);
    Audio::setDevice(nullptr);
    GameLooks::uninstall();
    return 0;
}

int runScreenshot(const ScreenshotOptions& o)
{
    if (o.gles)
        Renderer::setGLProfile(GLProfile::ES);
    std::string why;
    auto context = OffscreenContext::create(o.width, o.height, &why);
    if (!context) {
        std::fprintf(stderr, "lobtoss screenshot: no offscreen OpenGL (%s)\n", why.c_str());
        return 1;
    }
    auto device = Renderer::createGLDevice();
    if (!device) {
        std::fprintf(stderr, "lobtoss screenshot: the %s renderer cannot run here\n",
                     Renderer::profileName(Renderer::glProfile()));
        return 1;
    }
    Screen::setSize(o.width, o.height);
    Renderer::setDevice(std::move(device));
    const std::string scene = o.scene.empty() ? (o.level > 0 ? Def::SCENE_MAIN : startScene()) : o.scene;
    if (!SceneManager::hasScene(scene)) {
        std::fprintf(stderr, "lobtoss screenshot: no scene \"%s\"\n", scene.c_str());
        Renderer::setDevice(nullptr);
        return 2;
    }
    if (o.level > 0 && !Resources::exists(LevelLoader::levelName(o.level))) {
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
    // A picture of a level shows the level in play, past its mission popup.
    GameManager::Instance().displayMissionInfo = o.level;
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
