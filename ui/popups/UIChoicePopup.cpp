/*
 * Asks a yes/no question whose kind arrives through setExtraValue(), which picks the text, freezes
 * time for the diamond kinds and moves the pause dialog's advert banner out of the way. "No" and
 * the back key share answerNo(), which closes and restores the banner. "Yes" either opens the shop
 * or starts leave(), a routine that requests an advert, waits a moment in real time and then
 * changes the game state and screen.
 */
#include "ui/popups/UIChoicePopup.h"

#include "core/GameManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/time/Time.h"
#include "services/Adapter.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {
// What leave() has to do; a retry is split by game mode, which the popup kinds do not tell apart.
enum Leave { MAIN, STAGE_RETRY, CHALLENGE_RETRY, TWO_PLAYER_RETRY };
// Question text and shop tab of each kind.
constexpr int QUESTION[] = {QUIT_GAME, ::RETRY, ::NOT_ENOUGH_DIAMOND, ::NOT_ENOUGH_DIAMOND, ::NOT_ENOUGH_GOLD};
// Both tables are indexed by POPUP_TYPE and must keep its order: kind 4, NOT_ENOUGH_GOLD, opens
// shop tab 1. The -1 entries belong to kinds that do not lead to the shop.
constexpr int SHOP_TAB[] = {-1, -1, 0, 3, 1};
} // namespace

GameObject* UIChoicePopup::build()
{
    auto* view = open<UIChoicePopup>(UIScreens::POPUP_CHOICE);
    GameObject* root = &view->gameObject();
    Image* panel = view->panel({0.0f, 40.0f}, {580.0f, 420.0f});
    Text* text = UIKit::label("TxtDescription", &panel->transform(), 0, 38, UIKit::INK);
    UIKit::place(*text, {0.5f, 1.0f}, {0.0f, -40.0f}, {500.0f, 200.0f});
    view->_txtDescription = text;
    Button* yes = UIKit::button("BtnYes", &panel->transform(), TextId::YES, UIKit::GREEN);
    UIKit::place(*yes, {0.5f, 0.0f}, {-130.0f, 44.0f}, {230.0f, 100.0f});
    yes->onClick().subscribe(*view, [view] { view->btnYes(); });
    // The button images are kept so that awake() can swap their sprites.
    view->_imgYes = static_cast<Image*>(yes->targetGraphic());
    Button* no = UIKit::button("BtnNo", &panel->transform(), TextId::NO, UIKit::GREY);
    UIKit::place(*no, {0.5f, 0.0f}, {130.0f, 44.0f}, {230.0f, 100.0f});
    no->onClick().subscribe(*view, [view] { view->btnNo(); });
    view->_imgNo = static_cast<Image*>(no->targetGraphic());
    return root;
}

// Only Japanese changes the button art, and a button without a Japanese sprite keeps the one it
// was built with.
void UIChoicePopup::awake()
{
    if (GameManager::Instance().myLanguage() != "ja")
        return;
    if (_imgYes && _sprYesJa)
        _imgYes->setSprite(_sprYesJa);
    if (_imgNo && _sprNoJa)
        _imgNo->setSprite(_sprNoJa);
}

// A kind outside 0..4 is stored, but the early return keeps it away from the tables, and btnYes()
// then only clicks.
void UIChoicePopup::setExtraValue(int extraValue)
{
    _type = extraValue;
    if (_type < GOTO_MAIN || _type > NOT_ENOUGH_GOLD)
        return;
    if (_txtDescription)
        _txtDescription->setText(XmlLocalization::GetValue(QUESTION[_type]));
    // onDisable() undoes this for the same two kinds, so both conditions have to change together.
    if (_type == NOT_ENOUGH_DIAMOND || _type == NOT_ENOUGH_DIAMOND_INGAME)
        Time::setTimeScale(0.0f);
    // Asked from the pause dialog, the question sits where the dialog's middle banner is drawn,
    // above every popup: the banner steps aside until the question is answered.
    _bannerAside = false;
    // A pause dialog that exists but is not showing does not count, so no banner is hidden for it.
    if (UIScreen* pause = UIManager::Instance().find(UIScreens::POPUP_PAUSE);
        pause && pause->gameObject().activeInHierarchy()) {
        _bannerAside = true;
        Adapter::Instance().send(MESSAGE::HIDE_ADMOB_MIDDLE);
    }
}

void UIChoicePopup::answerNo()
{
    close();
    if (_bannerAside)
        Adapter::Instance().send(MESSAGE::SHOW_ADMOB_MIDDLE);
    // Cleared so that a second call does not ask for the banner again.
    _bannerAside = false;
}

void UIChoicePopup::onDisable()
{
    if (_type == NOT_ENOUGH_DIAMOND || _type == NOT_ENOUGH_DIAMOND_INGAME)
        Time::setTimeScale(1.0f);
}

bool UIChoicePopup::backkey()
{
    answerNo();
    return true;
}

void UIChoicePopup::btnNo() { answerNo(); }

// The leaving kinds keep the popup open while leave() waits; the shop kinds close it first and
// pass the shop its tab as the extra value.
void UIChoicePopup::btnYes()
{
    click();
    switch (_type) {
    case GOTO_MAIN:
        startRoutine(leave(MAIN));
        break;
    case RETRY:
        retry();
        break;
    case NOT_ENOUGH_DIAMOND:
    case NOT_ENOUGH_DIAMOND_INGAME:
    case NOT_ENOUGH_GOLD: {
        closeWithoutSound();
        UIManager::Instance().showPopup(UIScreens::POPUP_SHOP, SHOP_TAB[_type], true);
        break;
    }
    default:
        break;
    }
}

// Modes other than STAGE and TWO_PLAYER are retried as a challenge.
void UIChoicePopup::retry()
{
    click();
    switch (GameManager::Instance().gameMode) {
    case GameManager::STAGE: startRoutine(leave(STAGE_RETRY)); break;
    case GameManager::TWO_PLAYER: startRoutine(leave(TWO_PLAYER_RETRY)); break;
    default: startRoutine(leave(CHALLENGE_RETRY)); break;
    }
}

// The advert request goes out before the wait and the game changes after it. The wait runs in real
// time, so a frozen game cannot hold it up.
Routine UIChoicePopup::leave(int what)
{
    Adapter& adapter = Adapter::Instance();
    if (what == MAIN) {
        adapter.send(MESSAGE::HIDE_ADMOB_MIDDLE);
        adapter.send(MESSAGE::SHOW_ADMOB_INTER);
    } else if (what == STAGE_RETRY) {
        UIGameFlow::interstitialGate();
    } else {
        adapter.send(MESSAGE::SHOW_ADMOB_INTER);
    }
    co_await waitSecondsRealtime(UIGameFlow::LEAVE_SECONDS);
    UIManager& ui = UIManager::Instance();
    // The main screen needs none of the steps below, which set the banners for play and switch to
    // the in-game screen.
    if (what == MAIN) {
        UIGameFlow::gotoMain();
        co_return;
    }
    if (what == STAGE_RETRY) {
        ui.closeAllPopup();
        UIGameFlow::stageRetry();
    } else if (what == CHALLENGE_RETRY) {
        UIGameFlow::challengeRetry();
        ui.closeAllPopup();
    } else {
        UIGameFlow::twoPlayerSetup();
        ui.closeAllPopup();
    }
    adapter.send(MESSAGE::HIDE_ADMOB_MIDDLE);
    // A two-player retry goes on without the banner, the other retries with it.
    adapter.send(what == TWO_PLAYER_RETRY ? MESSAGE::HIDE_ADMOB_BANNER : MESSAGE::SHOW_ADMOB_BANNER);
    ui.switchScreen(UIScreens::SCREEN_INGAME);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_CHOICE, UIChoicePopup::build};
}
