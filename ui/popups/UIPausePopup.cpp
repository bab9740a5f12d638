/*
 * Builds the pause menu and runs its switches, its adverts and the stopped clock. onEnable() swaps
 * the banner advert for the medium one, brings the switches up to date and stops time; onDisable()
 * starts time again. The adverts are swapped back in continueGame() and not in onDisable(), so a
 * resume has to go through that method. Retry and exit hand over to the choice popup.
 */
#include "ui/popups/UIPausePopup.h"

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/kit/PopupParts.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/popups/UIChoicePopup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* UIPausePopup::build()
{
    auto* view = open<UIPausePopup>(UIScreens::POPUP_PAUSE, {.dim = 0.65f});
    GameObject* root = &view->gameObject();
    // Laid out from the top, so the advert's frame sits where the overlay draws the advert.
    constexpr float TOP = PopupParts::MIDDLE_TOP - 210.0f;
    Image* panel = view->panel({0.0f, -TOP}, {660.0f, 1050.0f}, {0.5f, 1.0f});
    Transform* p = &panel->transform();
    Text* title = UIKit::label("TxtTitle", p, TextId::PAUSE_TITLE, 50, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -20.0f}, {560.0f, 80.0f});
    PopupParts::middleBanner(p, {0.0f, -210.0f});
    Text* state = nullptr;
    // The two switches side by side above the advert, their icons for captions.
    Button* bgm = PopupParts::toggle("BtnBgm", p, 0, "icon_music", {-152.0f, -112.0f}, state, {296.0f, 84.0f});
    bgm->onClick().subscribe(*view, [view] { view->setBgm(); });
    view->_imgBgm = bgm;
    view->_txtBgm = state;
    Button* effect = PopupParts::toggle("BtnEffect", p, 0, "icon_sound", {152.0f, -112.0f}, state, {296.0f, 84.0f});
    effect->onClick().subscribe(*view, [view] { view->setEffect(); });
    view->_imgEffect = effect;
    view->_txtEffect = state;
    Button* cont = PopupParts::row("BtnContinue", p, TextId::PAUSE_RESUME, "icon_ball", UIKit::GREEN, {0.0f, -730.0f}, {500.0f, 96.0f});
    cont->onClick().subscribe(*view, [view] { view->continueGame(); });
    Button* retry = PopupParts::row("BtnRetry", p, TextId::RESULT_RETRY, "icon_retry", UIKit::BLUE, {0.0f, -840.0f}, {500.0f, 84.0f});
    retry->onClick().subscribe(*view, [view] { view->retry(); });
    Button* exit = PopupParts::row("BtnExit", p, TextId::PAUSE_EXIT, "icon_home", UIKit::GREY, {0.0f, -936.0f}, {500.0f, 84.0f});
    exit->onClick().subscribe(*view, [view] { view->gotoMain(); });
    return root;
}

// Reads both settings back from PlayerInfo, which keeps the switches in step with the stored
// values instead of with a copy of their own.
void UIPausePopup::refreshSwitches()
{
    PlayerInfo& player = PlayerInfo::Instance();
    PopupParts::showToggle(_imgBgm.get(), _txtBgm.get(), player.isBgm());
    PopupParts::showToggle(_imgEffect.get(), _txtEffect.get(), player.isEffect());
}

void UIPausePopup::onEnable()
{
    Adapter& adapter = Adapter::Instance();
    adapter.send(MESSAGE::HIDE_ADMOB_BANNER);
    adapter.send(MESSAGE::SHOW_ADMOB_MIDDLE);
    refreshSwitches();
    Time::setTimeScale(0.0f);
}

void UIPausePopup::onDisable() { Time::setTimeScale(1.0f); }

// The back key counts as continue, so the adverts are swapped back just as with the button.
bool UIPausePopup::backkey()
{
    continueGame();
    return true;
}

void UIPausePopup::continueGame()
{
    Adapter& adapter = Adapter::Instance();
    adapter.send(MESSAGE::HIDE_ADMOB_MIDDLE);
    const auto mode = GameManager::Instance().gameMode;
    // The banner returns in STAGE and CHALLENGE only; in other modes the medium advert goes and
    // nothing takes its place.
    if (mode == GameManager::STAGE || mode == GameManager::CHALLENGE)
        adapter.send(MESSAGE::SHOW_ADMOB_BANNER);
    close();
}

void UIPausePopup::setBgm()
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setIsBgm(!player.isBgm());
    // Has to follow the change, since it draws what PlayerInfo now holds.
    refreshSwitches();
    click();
}

void UIPausePopup::setEffect()
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setIsEffect(!player.isEffect());
    refreshSwitches();
    click();
}

void UIPausePopup::gotoMain()
{
    click();
    // Choice popup serves both questions; the second argument tells it which one to ask. Nothing
    // is left or restarted in this method itself.
    UIManager::Instance().showPopup(UIScreens::POPUP_CHOICE, UIChoicePopup::GOTO_MAIN, false);
}

void UIPausePopup::retry()
{
    click();
    UIManager::Instance().showPopup(UIScreens::POPUP_CHOICE, UIChoicePopup::RETRY, false);
}

namespace {
// Pairs the pause popup's id with build() during static initialization; the popup itself is not
// created here.
const PopupTemplate registered{UIScreens::POPUP_PAUSE, UIPausePopup::build};
}
