/*
 * Builds the terms view with its two tick boxes and holds the start-up until both are ticked. Each
 * toggle, from a row or from the agree-all button, flips a flag, shows or hides its mark and
 * restarts one shared wait. When a wait runs out with both flags set, the agreement goes into the
 * player profile and IntroSequence picks the next scene.
 */
#include "ui/startup/AgreeScene.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "ui/startup/IntroSequence.h"
#include "ui/kit/PopupParts.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

AgreeScene* AgreeScene::build(Transform* canvas)
{
    GameObject* root = UIKit::object(Def::SCENE_AGREE, canvas);
    ui::stretch(*root);
    root->transform().setAsFirstSibling();
    auto* view = root->addComponent<AgreeScene>();
    view->setSoundButton(BUTTON_SOUND);
    PopupParts::backdrop(&root->transform());
    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    UIKit::place(*panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {660.0f, 820.0f});
    Text* title = UIKit::label("TxtTitle", &panel->transform(), TextId::TERMS_TITLE, 48, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -70.0f}, {600.0f, 80.0f});
    Text* body = UIKit::label("TxtBody", &panel->transform(), TextId::TERMS_BODY, 30, UIKit::INK);
    body->setWrap(true);
    UIKit::place(*body, {0.5f, 1.0f}, {0.0f, -170.0f}, {580.0f, 110.0f});
    // Both rows hand back their mark image through this one variable, so it must be stored in the
    // view before the second call overwrites it.
    Image* tick = nullptr;
    Button* use = PopupParts::tickRow("BtnAgreeUse", &panel->transform(), TextId::TERMS_OF_USE, {0.0f, -300.0f}, tick);
    view->_imgAgreeUse = tick;
    use->onClick().subscribe(*view, [view] { view->agreeUse(); });
    Button* info = PopupParts::tickRow("BtnAgreeInfo", &panel->transform(), TextId::TERMS_PRIVACY, {0.0f, -440.0f}, tick);
    view->_imgAgreeInfo = tick;
    info->onClick().subscribe(*view, [view] { view->agreeInfo(); });
    Button* all = UIKit::button("BtnAgreeAll", &panel->transform(), TextId::TERMS_AGREE_ALL, UIKit::GREEN);
    UIKit::place(*all, {0.5f, 0.0f}, {0.0f, 90.0f}, {560.0f, 110.0f});
    all->onClick().subscribe(*view, [view] { view->agreeAll(); });
    return view;
}

void AgreeScene::awake() { Adapter::Instance().send(MESSAGE::ANALYTICS_SCREEN, std::string(Def::SCREEN_AGREE)); }

void AgreeScene::start() { UIManager::Instance().registScreen(Def::SCENE_AGREE, this); }

void AgreeScene::agreeUse()
{
    click();
    _agreeUse = !_agreeUse;
    UIKit::setShown(_imgAgreeUse.get(), _agreeUse);
    restartCheck();
}

void AgreeScene::agreeInfo()
{
    click();
    _agreeInfo = !_agreeInfo;
    UIKit::setShown(_imgAgreeInfo.get(), _agreeInfo);
    restartCheck();
}

// The handlers are toggles, so calling one for a ticked box would clear it. With both boxes empty
// the second call replaces the wait begun by the first; with both ticked a running wait keeps its
// time.
void AgreeScene::agreeAll()
{
    if (!_agreeUse)
        agreeUse();
    if (!_agreeInfo)
        agreeInfo();
}

void AgreeScene::restartCheck()
{
    // Only the last tick counts: the wait starts again with each one.
    if (_check)
        stopRoutine(_check);
    // Ticks at 0.0 and 0.4 seconds lead to a single check, at 1.4 seconds.
    _check = startRoutine(check());
}

Routine AgreeScene::check()
{
    co_await waitSeconds(CHECK_SECONDS);
    // Unticking a box restarts the wait too, so the check can end with a box empty; the next
    // toggle starts another.
    if (!_agreeUse || !_agreeInfo)
        co_return;
    PlayerInfo::Instance().setIsAgreeInfo(true);
    IntroSequence::go(IntroSequence::sceneAfterTerms());
}

// The key quits while a box is empty; during the wait after both are ticked it does nothing, so
// the agreement can still be saved.
bool AgreeScene::backkey()
{
    if (!_agreeUse || !_agreeInfo)
        Application::quit();
    return true;
}
