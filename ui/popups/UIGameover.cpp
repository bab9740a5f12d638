/*
 * Shows how a game ended and leads the player on from there. build() creates the five result
 * panels and the buttons once, and onEnable() then picks what to show from the game mode and the
 * sign of isWin. Home, retry, next and watch all go through the routine leave(), which sends the
 * ad messages, waits a moment and then calls into UIGameFlow. _leaving is raised meanwhile, so a
 * second press does nothing. A rematch takes another way: it only sends a message, and the online
 * panel starts the new game.
 */
#include "ui/popups/UIGameover.h"

#include <vector>

#include "services/Def.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/ReplayKeeper.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/popups/UIGameoverChallenge.h"
#include "ui/popups/UIGameoverMulti.h"
#include "ui/popups/UIGameoverStageClear.h"
#include "ui/popups/UIGameoverStageFail.h"
#include "ui/popups/UIGameoverTwoplayer.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"

using namespace engine;

namespace {
// The destinations leave() knows. MAIN is the one that does not end with closing this popup and
// switching to the in-game screen.
enum Leave { MAIN, STAGE_RETRY, NEXT, CHALLENGE_RETRY, TWO_PLAYER_RETRY, WATCH };
// The button row under the panel.
constexpr float ROW_Y = -350.0f, ROW_STEP = 208.0f;

// The game just shown can be watched again when its replay is of a mode that is played again.
bool watchable(const ReplayFile& f)
{
    // A replay without events has nothing to play back, and a mode other than these three is
    // refused even when events exist. The watch button's visibility and the replay copy made by
    // share() both depend on this test.
    return !f.events.empty() && (f.mode == ReplayFile::STAGE || f.mode == ReplayFile::TWO_PLAYER || f.mode == ReplayFile::COMPUTER);
}
}

GameObject* UIGameover::build()
{
    auto* view = open<UIGameover>(UIScreens::POPUP_GAMEOVER);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, 60.0f}, {620.0f, 660.0f});
    Transform* body = &panel->transform();
    view->_stageClear = &UIGameoverStageClear::build(body)->gameObject();
    view->_stageFail = &UIGameoverStageFail::build(body)->gameObject();
    view->_challenge = &UIGameoverChallenge::build(body)->gameObject();
    view->_twoPlayer = &UIGameoverTwoplayer::build(body)->gameObject();
    view->_multi = &UIGameoverMulti::build(body)->gameObject();

    // The button row under the panel: home, retry, next (or rematch on the online panel).
    auto add = [&](const char* name, int text, glm::vec4 color, const char* icon, float x, void (UIGameover::*fn)()) {
        // A null icon means a button with text only, and it is passed on as an empty name.
        Button* b = UIKit::button(name, &root->transform(), text, color, icon ? icon : "");
        UIKit::place(*b, {0.5f, 0.5f}, {x, ROW_Y}, {196.0f, 100.0f});
        // The member function pointer is captured by value, so each button keeps its own action
        // after this helper has gone out of scope.
        b->onClick().subscribe(*view, [view, fn] { (view->*fn)(); });
        return b;
    };
    // These x positions are only a start, since onEnable() places the row again for the buttons it
    // shows. With 196 wide buttons, a step of 208 leaves a gap of 12.
    view->_btnMain = &add("BtnMain", TextId::RESULT_HOME, UIKit::BLUE, "icon_home", -ROW_STEP, &UIGameover::gotoMain)->gameObject();
    view->_btnRetry = &add("BtnRetry", TextId::RESULT_RETRY, UIKit::ACCENT, nullptr, 0.0f, &UIGameover::retry)->gameObject();
    view->_btnNext = &add("BtnNext", TextId::RESULT_NEXT, UIKit::GREEN, nullptr, ROW_STEP, &UIGameover::next)->gameObject();
    Button* share = UIKit::button("BtnShare", &root->transform(), 0, UIKit::WHITE, {});
    // The cast relies on the button's target graphic being an Image. The same holds for the watch
    // button below.
    static_cast<Image*>(share->targetGraphic())->setSprite(UIKit::sprite("item_button"));
    static_cast<Image*>(share->targetGraphic())->setType(Image::Type::SIMPLE);
    UIKit::place(*share, {0.5f, 0.5f}, {-250.0f, 260.0f}, {72.0f, 72.0f});
    Image* shareIcon = UIKit::picture("Icon", &share->transform(), "icon_share");
    UIKit::place(*shareIcon, {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 52.0f});
    share->onClick().subscribe(*view, [view] { view->share(); });
    view->_btnShare = &share->gameObject();
    // Watch, mirrored beside Share: the game again from its replay.
    Button* watch = UIKit::button("BtnWatch", &root->transform(), 0, UIKit::WHITE, {});
    static_cast<Image*>(watch->targetGraphic())->setSprite(UIKit::sprite("item_button"));
    static_cast<Image*>(watch->targetGraphic())->setType(Image::Type::SIMPLE);
    UIKit::place(*watch, {0.5f, 0.5f}, {250.0f, 260.0f}, {72.0f, 72.0f});
    Image* watchIcon = UIKit::picture("Icon", &watch->transform(), "icon_video");
    UIKit::place(*watchIcon, {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 52.0f});
    watch->onClick().subscribe(*view, [view] { view->watch(); });
    view->_btnWatch = &watch->gameObject();

    // The clear panel builds the prompt, and the popup keeps its own reference so that onEnable()
    // and backkey() can reach it. The panel must therefore have been built before this line.
    view->_reviewPopup = static_cast<UIGameoverStageClear*>(
                             view->_stageClear->getComponent<UIGameoverStageClear>())->_reviewPopup;
    // The prompt lies over the whole popup, its button row included, so nothing behind it takes a press.
    if (GameObject* review = view->_reviewPopup.get()) {
        // The clear panel's reference still points at the same object after the move, so its own
        // show and hide calls keep working. The stretch follows the move because the prompt now
        // has to fill the root instead of the panel.
        review->transform().setParent(&root->transform(), false);
        ui::stretch(*review);
        review->transform().setAsLastSibling();
    }
    return root;
}

void UIGameover::awake()
{
    if (GameManager::Instance().myLanguage() == "ja") {
        // A picture is swapped only when both the image and its replacement are set. The native
        // size is taken again because the new sprite may have other dimensions.
        if (_imgYes && _sprYes) {
            _imgYes->setSprite(_sprYes);
            _imgYes->setNativeSize();
        }
        if (_imgNo && _sprNo) {
            _imgNo->setSprite(_sprNo);
            _imgNo->setNativeSize();
        }
    }
}

void UIGameover::onEnable()
{
    // Each showing starts with working buttons, whatever state an earlier leave() left the flag
    // in.
    _leaving = false;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    Game* game = Game::Instance();
    // Without a Game the result is taken as LOSE, so the lines below need no null check of their
    // own.
    const int isWin = game ? game->isWin : Def::LOSE;
    UIKit::setShown(_btnShare.get(), mode != GameManager::MULTI);
    UIKit::setShown(_btnWatch.get(), watchable(UIGameFlow::lastGame()));
    // Panels that are already active would not fill themselves again: off first, then the one on.
    for (GameObject* p : {_stageClear.get(), _stageFail.get(), _challenge.get(), _multi.get(), _twoPlayer.get()})
        UIKit::setShown(p, false);
    // The prompt hangs from the popup's root, so switching off the clear panel does not hide it.
    // This has to come before the clear panel is shown, because that panel's onEnable() may switch
    // the prompt on again.
    UIKit::setShown(_reviewPopup.get(), false);
    // Stage mode goes by the sign of isWin: above 0 shows the clear panel, below 0 the fail panel,
    // and 0 neither of them.
    UIKit::setShown(_stageClear.get(), mode == GameManager::STAGE && isWin > 0);
    UIKit::setShown(_stageFail.get(), mode == GameManager::STAGE && isWin < 0);
    UIKit::setShown(_challenge.get(), mode == GameManager::CHALLENGE);
    UIKit::setShown(_multi.get(), mode == GameManager::MULTI);
    UIKit::setShown(_twoPlayer.get(), mode == GameManager::TWO_PLAYER);
    // Next leads on from a cleared stage only; the online panel has its own rematch button.
    UIKit::setShown(_btnNext.get(), mode == GameManager::STAGE && isWin > 0);
    // A retry would start another mode's run from inside the room: the online panel offers the rematch.
    UIKit::setShown(_btnRetry.get(), mode != GameManager::MULTI);
    // The row stays centred on the buttons this mode shows.
    std::vector<GameObject*> row;
    // Only buttons that are switched on count, so the row must be gathered after the setShown()
    // calls above.
    for (GameObject* b : {_btnMain.get(), _btnRetry.get(), _btnNext.get()})
        if (b && b->activeSelf())
            row.push_back(b);
    // Offsets are measured from the middle of the row. Three buttons land at -208, 0 and 208, two
    // at -104 and 104, and a single one at 0. The size minus one is computed only inside the loop,
    // so an empty row never makes the unsigned value wrap.
    for (std::size_t i = 0; i < row.size(); ++i)
        UIKit::place(*row[i]->getComponent<RectTransform>(), {0.5f, 0.5f},
                     {(float(i) - float(row.size() - 1) * 0.5f) * ROW_STEP, ROW_Y}, {196.0f, 100.0f});
    // The challenge's rows fill the panel's top, where the other modes keep the share button.
    UIKit::place(*_btnShare->getComponent<RectTransform>(), {0.5f, 0.5f},
                 mode == GameManager::CHALLENGE ? glm::vec2(0.0f, -190.0f) : glm::vec2(-250.0f, 260.0f), {72.0f, 72.0f});
}

void UIGameover::gotoMain()
{
    if (_leaving)
        return;
    click();
    // The room is left at the moment of the press, ahead of the wait in leave().
    if (GameManager::Instance().gameMode == GameManager::MULTI)
        Adapter::Instance().send(MESSAGE::LEFT_ROOM);
    startRoutine(leave(MAIN));
}

void UIGameover::retry()
{
    if (_leaving)
        return;
    click();
    // Modes not named here fall through to the challenge retry. The online mode does not get here
    // by its button, which onEnable() hides.
    switch (GameManager::Instance().gameMode) {
    case GameManager::STAGE: startRoutine(leave(STAGE_RETRY)); break;
    case GameManager::TWO_PLAYER: startRoutine(leave(TWO_PLAYER_RETRY)); break;
    default: startRoutine(leave(CHALLENGE_RETRY)); break;
    }
}

void UIGameover::next()
{
    if (_leaving)
        return;
    // After the last stage there is nothing to lead on to, so the button acts as home. The check
    // stands before click() because gotoMain() makes its own click, which would otherwise sound
    // twice.
    if (PlayerInfo::Instance().level >= Def::MAX_STAGE) {
        gotoMain();
        return;
    }
    click();
    startRoutine(leave(NEXT));
}

void UIGameover::share()
{
    click();
    // The message goes out in any case. The replay copy and the toast with its path follow only
    // for a watchable game, and the toast only when a path came back.
    Adapter::Instance().send(MESSAGE::SHARE);
    // The game itself goes with it: a copy of its replay in the data folder's replays/.
    if (const ReplayFile game = UIGameFlow::lastGame(); watchable(game))
        if (const std::string path = ReplayKeeper::share(game); !path.empty())
            UIToast::show(path);
}

void UIGameover::watch()
{
    if (_leaving)
        return;
    click();
    startRoutine(leave(WATCH));
}

void UIGameover::rematch()
{
    // No leave() is started here, so the popup stays up. UIGameoverMulti::update() closes it once
    // isMatching is set.
    click();
    Adapter::Instance().send(MESSAGE::REMATCH, GameManager::Instance().myMultiInfo());
}

bool UIGameover::backkey()
{
    // Back closes an open review prompt first and goes home only on the next press. The result is
    // true either way.
    if (_reviewPopup && _reviewPopup->activeSelf()) {
        click();
        _reviewPopup->setActive(false);
    } else {
        gotoMain();
    }
    return true;
}

Routine UIGameover::leave(int what)
{
    // Raised before the wait, since the popup is still up and can be pressed during it.
    _leaving = true;
    Adapter& adapter = Adapter::Instance();
    // Going home also takes the banner down. Stage retry and next go through interstitialGate(),
    // while the remaining choices ask for the interstitial directly.
    if (what == MAIN) {
        adapter.send(MESSAGE::HIDE_ADMOB_BANNER);
        adapter.send(MESSAGE::SHOW_ADMOB_INTER);
    } else if (what == STAGE_RETRY || what == NEXT) {
        UIGameFlow::interstitialGate();
    } else {
        adapter.send(MESSAGE::SHOW_ADMOB_INTER);
    }
    co_await waitSecondsRealtime(UIGameFlow::LEAVE_SECONDS);
    UIManager& ui = UIManager::Instance();
    switch (what) {
    case MAIN:
        UIGameFlow::gotoMain();
        break;
    case STAGE_RETRY:
        UIGameFlow::stageRetry();
        break;
    case NEXT:
        UIGameFlow::nextLevel();
        break;
    case CHALLENGE_RETRY:
        UIGameFlow::challengeRetry();
        break;
    case TWO_PLAYER_RETRY:
        UIGameFlow::twoPlayerSetup();
        break;
    case WATCH:
        UIGameFlow::watchReplay(UIGameFlow::lastGame());
        break;
    }
    // The new game is set up above while the popup is still open; then the popup closes and the
    // in-game screen comes up. For MAIN, nothing is closed or switched here after
    // UIGameFlow::gotoMain().
    if (what != MAIN) {
        closeWithoutSound();
        ui.switchScreen(UIScreens::SCREEN_INGAME);
    }
    // Lowered as the very last step, so the guards in the button methods hold through the wait and
    // the change of screen.
    _leaving = false;
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_GAMEOVER, UIGameover::build};
}
