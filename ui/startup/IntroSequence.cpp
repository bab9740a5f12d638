#include "ui/startup/IntroSequence.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/InputManager.h"
#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "services/GameServicesManager.h"
#include "services/MoreManager.h"
#include "services/Def.h"
#include "services/GdprManager.h"
#include "ui/startup/StartupScenes.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/UIManager.h"

namespace {
// Set while a change to the game scene should end on the main screen.
bool openMainOnLoad = false;

[[maybe_unused]] const bool hooked = [] {
    engine::SceneManager::sceneLoaded().subscribe([](const std::string& scene) {
        if (!openMainOnLoad || scene != Def::SCENE_MAIN)
            return;
        openMainOnLoad = false;
        // The main screen registers itself as the scene is built; where there is none yet the
        // game goes on at the level a returning player would.
        if (!UIManager::Instance().topScreen())
            UIGameFlow::gotoMain();
    });
    return true;
}();
} // namespace

std::function<void()>& IntroSequence::initGameServices()
{
    static std::function<void()> f = [] { Vk::GameServicesManager::Instance().initGameServices(); };
    return f;
}

std::function<void()>& IntroSequence::initAdverts()
{
    static std::function<void()> f = [] { Vk::AdvertManager::Instance().initAdverts(); };
    return f;
}

std::function<bool()>& IntroSequence::moreViewOk()
{
    static std::function<bool()> f = [] { return MoreManager::Instance().isMoreViewOk(); };
    return f;
}

bool IntroSequence::isMoreViewOk()
{
    return moreViewOk() && engine::SceneManager::hasScene(Def::SCENE_MORE) && moreViewOk()();
}

void IntroSequence::bootServices()
{
    engine::Log::setEnabled(engine::Log::verbose());
    if (initGameServices())
        initGameServices()();
    if (initAdverts())
        initAdverts()();
    Adapter& adapter = Adapter::Instance();
    adapter.send(MESSAGE::ANALYTICS_SCREEN, std::string(Def::SCREEN_INTRO));
    engine::Application::setTargetFrameRate(60);
    engine::Application::setSleepTimeout(-1);
    // Says itself, even with the log off, when this game will not save.
    PlayerInfo::Instance().load();
    // The players of input and sound follow the profile just read.
    InputManager::Instance();
    SoundManager::Instance();
    adapter.send(MESSAGE::INAPP_INIT);
    GdprManager::Instance().checkGdprOn();
    GameManager::Instance().myLanguage();
}

void IntroSequence::awake()
{
    // Before the intro's labels fill themselves: they need the language read here.
    bootServices();
}

void IntroSequence::start() { startRoutine(changeScene()); }

engine::Routine IntroSequence::changeScene()
{
    // The logo shows at once; a moment later, while it holds, the game's scenery is drawn once
    // out of sight, so the first frame of the menu costs no more than any other.
    co_await engine::waitSeconds(WARM_UP_AT);
    if (StartupScenes::warmUp())
        StartupScenes::warmUp()();
    co_await engine::waitSeconds(LOGO_SECONDS - WARM_UP_AT);
    Adapter::Instance().send(MESSAGE::INAPP_RESTORE);
    go(chooseScene());
}

std::string IntroSequence::chooseScene()
{
    if (GameManager::Instance().isKorLan() && !PlayerInfo::Instance().isAgreeInfo())
        return Def::SCENE_AGREE;
    return sceneAfterTerms();
}

std::string IntroSequence::sceneAfterTerms()
{
    if (GdprManager::Instance().isGdprPopOn)
        return Def::SCENE_GDPR;
    return sceneAfterConsent();
}

std::string IntroSequence::sceneAfterConsent()
{
    // Both are asked every time: the promotion's first answer spends its view chance.
    const bool firstTime = PlayerInfo::Instance().isFirstTime();
    const bool more = isMoreViewOk();
    return more && !firstTime ? Def::SCENE_MORE : Def::SCENE_MAIN;
}

void IntroSequence::enteringScene(const std::string& scene) { openMainOnLoad = scene == Def::SCENE_MAIN; }

void IntroSequence::go(const std::string& scene) { UIManager::Instance().changeScene(scene); }

void IntroSequence::goNow(const std::string& scene)
{
    enteringScene(scene);
    UIManager::Instance().clear();
    engine::SceneManager::loadSceneNow(scene);
}
