/*
 * Offers to carry on a lost game and runs the 3-2-1 countdown before play resumes. onEnable() sets
 * up the question for the current game and freezes time. A free continue, a diamond payment or the
 * flag that update() polls leads to startCountdown(), whose routine closes the popup and calls the
 * game's continueGame(). Declining ends in closePopup() and the game-over popup. While a digit is
 * showing, isCountingDown() makes the answer buttons and the back key do nothing, so a continue
 * cannot be paid twice or declined once granted.
 */
#include "ui/popups/UIContinuePopup.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/services/RewardAd.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

// The argument counts continues already used: 0 costs 100, 3 costs 400 and 9 costs 1000; 12 would
// come to 1300 and is held at 1000.
int UIContinuePopup::getContinuePrice(int continueCount) { return std::min(100 * continueCount + 100, 1000); }

GameObject* UIContinuePopup::build()
{
    auto* view = open<UIContinuePopup>(UIScreens::POPUP_CONTINUE);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, 40.0f}, {600.0f, 720.0f});
    view->_imgPanel = panel;
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("ImgContinue", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {540.0f, 120.0f});
    view->_imgContinue = ribbon;
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::CONTINUE_TITLE, 46, UIKit::WHITE);
    ui::stretch(title->gameObject());
    Text* ask = UIKit::label("TxtAsk", body, CONTINUE, 40, UIKit::INK);
    UIKit::place(*ask, {0.5f, 1.0f}, {0.0f, -90.0f}, {540.0f, 60.0f});

    // Ball and clock share one spot; onEnable() shows the one that fits the game.
    Image* ball = UIKit::picture("IconBall", body, "icon_ball");
    UIKit::place(*ball, {0.5f, 1.0f}, {-70.0f, -170.0f}, {150.0f, 150.0f});
    view->_iconBall = &ball->gameObject();
    Image* time = UIKit::picture("IconTime", body, "icon_clock");
    UIKit::place(*time, {0.5f, 1.0f}, {-70.0f, -170.0f}, {150.0f, 150.0f});
    view->_iconTime = &time->gameObject();
    Text* reward = UIKit::label("TxtReward", body, 0, 64, UIKit::ACCENT);
    UIKit::place(*reward, {0.5f, 1.0f}, {100.0f, -200.0f}, {220.0f, 90.0f});
    view->_txtReward = reward;

    // The button has no text of its own. It carries two faces, the diamond with its price and the
    // "free" image, and onEnable() shows one of them.
    Button* yes = UIKit::button("BtnContinue", body, 0, UIKit::GREEN);
    UIKit::place(*yes, {0.5f, 0.0f}, {0.0f, 250.0f}, {440.0f, 110.0f});
    view->_imgYes = static_cast<Image*>(yes->targetGraphic());
    yes->onClick().subscribe(*view, [view] { view->continueGame(); });
    Image* dia = UIKit::picture("IconDia", &yes->transform(), "icon_diamond");
    UIKit::place(*dia, {0.5f, 0.5f}, {-70.0f, 0.0f}, {64.0f, 64.0f});
    Text* price = UIKit::label("TxtPrice", &dia->transform(), 0, 48, UIKit::WHITE);
    UIKit::place(*price, {0.5f, 0.5f}, {110.0f, 0.0f}, {160.0f, 80.0f});
    view->_txtPrice = price;
    Image* free = UIKit::frame("ImgPriceFree", &yes->transform(), "button", UIKit::GREEN);
    ui::stretch(free->gameObject());
    Text* freeText = UIKit::label("Label", &free->transform(), TextId::FREE, 48, UIKit::WHITE);
    ui::stretch(freeText->gameObject());
    view->_imgPriceFree = free;
    // The price label rides on the diamond: hiding the price hides both.
    view->_txtPrice = price;

    // Both advert buttons sit in the same place, and onEnable() shows one according to the number
    // of continues used.
    Button* adContinue = UIKit::button("BtnRewardContinue", body, TextId::CONTINUE_WATCH_AD, UIKit::BLUE, "icon_video");
    UIKit::place(*adContinue, {0.5f, 0.0f}, {0.0f, 140.0f}, {500.0f, 90.0f});
    adContinue->onClick().subscribe(*view, [view] { view->rewardContinue(); });
    view->_btnRewardContinue = &adContinue->gameObject();
    auto* continueAd = adContinue->gameObject().addComponent<RewardAd>();
    continueAd->_isContinue = true;
    // The click goes through rewardContinue(), which checks the countdown first and then calls the
    // advert's onClick() itself.
    continueAd->_handlesClick = false;
    Button* adCoin = UIKit::button("BtnRewardCoin", body, TextId::CONTINUE_WATCH_AD_DIAMONDS, UIKit::BLUE, "icon_video");
    UIKit::place(*adCoin, {0.5f, 0.0f}, {0.0f, 140.0f}, {500.0f, 90.0f});
    adCoin->onClick().subscribe(*view, [view] { view->rewardCoin(); });
    view->_btnRewardCoin = &adCoin->gameObject();
    adCoin->gameObject().addComponent<RewardAd>()->_handlesClick = false;

    Button* no = UIKit::button("BtnNo", body, TextId::CONTINUE_NO_THANKS, UIKit::GREY);
    UIKit::place(*no, {0.5f, 0.0f}, {0.0f, 36.0f}, {300.0f, 84.0f});
    view->_imgNo = static_cast<Image*>(no->targetGraphic());
    no->onClick().subscribe(*view, [view] { view->closePopup(); });

    // A child of the root and not of the panel, because countdown() hides the panel while the
    // digits show.
    Image* count = UIKit::picture("ImgCount", &root->transform(), "count_3");
    UIKit::place(*count, {0.5f, 0.5f}, {0.0f, 60.0f}, {240.0f, 240.0f});
    view->_imgCount = count;
    view->_sprThree = UIKit::sprite("count_3");
    view->_sprTwo = UIKit::sprite("count_2");
    view->_sprOne = UIKit::sprite("count_1");

    // Diamonds are short: a small panel over the question with the way to the shop.
    GameObject* purchase = UIKit::object("PurchasePopup", &root->transform());
    ui::stretch(*purchase);
    Image* shade = ui::createImage("Shade", &purchase->transform(), {0.0f, 0.0f, 0.0f, 0.4f});
    ui::stretch(shade->gameObject());
    Image* box = UIKit::frame("PurchasePanel", &purchase->transform(), "panel");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 40.0f}, {540.0f, 400.0f});
    Text* shortText = UIKit::label("TxtShort", &box->transform(), NOT_ENOUGH_DIAMOND, 36, UIKit::INK);
    UIKit::place(*shortText, {0.5f, 1.0f}, {0.0f, -40.0f}, {480.0f, 180.0f});
    Button* shop = UIKit::button("BtnShop", &box->transform(), TextId::MENU_SHOP, UIKit::GREEN, "icon_diamond");
    UIKit::place(*shop, {0.5f, 0.0f}, {-125.0f, 40.0f}, {230.0f, 96.0f});
    shop->onClick().subscribe(*view, [view] { view->showShopPopup(); });
    Button* back = UIKit::button("BtnPurchaseClose", &box->transform(), TextId::CLOSE, UIKit::GREY);
    UIKit::place(*back, {0.5f, 0.0f}, {125.0f, 40.0f}, {230.0f, 96.0f});
    back->onClick().subscribe(*view, [view] { view->closePurchasePopup(); });
    // Hidden until continueGame() finds too few diamonds.
    purchase->setActive(false);
    view->_purchasePopup = purchase;

    view->_soundContinuePopup = SoundManager::clip("Sound/ContinuePopup");
    return root;
}

// Only Japanese swaps the art. setNativeSize() replaces the size given in build(), so the Japanese
// sprites set their own dimensions; an image or sprite that is null is skipped.
void UIContinuePopup::awake()
{
    if (GameManager::Instance().myLanguage() != "ja")
        return;
    auto swap = [](Image* img, const std::shared_ptr<Sprite>& s) {
        if (img && s) {
            img->setSprite(s);
            img->setNativeSize();
        }
    };
    swap(_imgPanel.get(), _sprPanelJa);
    swap(_imgContinue.get(), _sprContinueJa);
    swap(_imgPriceFree.get(), _sprPriceFreeJa);
    swap(_imgYes.get(), _sprYesJa);
    swap(_imgNo.get(), _sprNoJa);
}

// Puts back everything an earlier opening may have changed. countdown() ends with the panel hidden
// and the last digit still active; without the reset the popup would reopen empty and, taken to be
// counting down, ignore its buttons.
void UIContinuePopup::onEnable()
{
    Game* game = Game::Instance();
    // A game with unlimited balls is lost on time, so it is offered seconds instead of balls.
    const bool timed = game && game->isInfinityBall;
    const int count = game ? game->session().continueCount() : 0;
    SoundManager::PlaySound(_soundContinuePopup);
    UIKit::setShown(_purchasePopup.get(), false);
    click();
    UIKit::setShown(_imgPanel.get(), true);
    UIKit::setShown(_imgCount.get(), false);
    UIKit::setShown(_iconBall.get(), !timed);
    UIKit::setShown(_iconTime.get(), timed);
    if (_txtReward)
        _txtReward->setText(timed ? "+5sec" : "X2");
    // With a free continue in stock, the "free" face replaces the price.
    const bool free = PlayerInfo::Instance().itemContinueFree() > 0;
    UIKit::setShown(_imgPriceFree.get(), free);
    if (_txtPrice) {
        _txtPrice->setText(UIKit::number(getContinuePrice(count)));
        UIKit::setShown(&_txtPrice->transform().parent()->gameObject(), !free);
    }
    Time::setTimeScale(0.0f);
    // The first continue of a game can be had for an advert; from the second on, the advert earns
    // diamonds instead.
    UIKit::setShown(_btnRewardContinue.get(), count == 0);
    UIKit::setShown(_btnRewardCoin.get(), count != 0);
}

void UIContinuePopup::onDisable() { Time::setTimeScale(1.0f); }

// The flag is cleared before the countdown starts. Left set, it would restart the countdown on
// each update and the digits would never get past 3.
void UIContinuePopup::update()
{
    GameManager& gm = GameManager::Instance();
    if (gm.isRewardContinueReady) {
        gm.isRewardContinueReady = false;
        startCountdown();
    }
}

// The digit's own active flag is the only record of a running countdown, so nothing else should
// switch that image on.
bool UIContinuePopup::isCountingDown() const { return _imgCount && _imgCount->gameObject().activeSelf(); }

// A free continue is used first, even when there are diamonds enough. Otherwise the price must be
// covered in full: after two continues it is 300, so 299 diamonds open the purchase panel and 300
// are enough and leave 0.
void UIContinuePopup::continueGame()
{
    if (isCountingDown())
        return;
    click();
    Game* game = Game::Instance();
    PlayerInfo& player = PlayerInfo::Instance();
    const int price = getContinuePrice(game ? game->session().continueCount() : 0);
    if (const int free = player.itemContinueFree(); free > 0) {
        startCountdown();
        player.setItemContinueFree(free - 1);
        player.save();
    } else if (player.diamond() < price) {
        UIKit::setShown(_purchasePopup.get(), true);
    } else {
        startCountdown();
        player.setDiamond(player.diamond() - price);
    }
}

// Stops a countdown that is still running, since two at once would both resume the game.
void UIContinuePopup::startCountdown()
{
    stopRoutine(_countdown);
    _countdown = startRoutine(countdown());
}

// Each digit stays for one real second, so play resumes after three. The first digit is switched
// on before the first wait, which blocks the buttons from the start.
Routine UIContinuePopup::countdown()
{
    UIKit::setShown(_imgPanel.get(), false);
    UIKit::setShown(_purchasePopup.get(), false);
    for (const auto& digit : {_sprThree, _sprTwo, _sprOne}) {
        if (_imgCount) {
            _imgCount->setSprite(digit);
            _imgCount->setNativeSize();
            _imgCount->gameObject().setActive(true);
        }
        co_await waitSecondsRealtime(1.0);
    }
    // Closing ends the freeze through onDisable(); the game is told to go on after that.
    close();
    if (Game* game = Game::Instance())
        game->continueGame();
}

// Refused during the countdown, when the continue has already been granted. Otherwise the game is
// told of the refusal before the game-over popup is requested.
void UIContinuePopup::closePopup()
{
    if (isCountingDown())
        return;
    close();
    if (Game* game = Game::Instance())
        game->declineContinue();
    UIManager::Instance().showPopup(UIScreens::POPUP_GAMEOVER, 0, true);
}

// Nothing here closes the question. Tab 3 is also the one UIChoicePopup uses for diamonds running
// short in a game.
void UIContinuePopup::showShopPopup()
{
    click();
    UIManager::Instance().showPopup(UIScreens::POPUP_SHOP, 3, true);
}

void UIContinuePopup::closePurchasePopup()
{
    click();
    UIKit::setShown(_purchasePopup.get(), false);
}

// Only starts the advert. The countdown waits until update() sees the reward flag, so an advert
// that sets no flag leaves the question open.
void UIContinuePopup::rewardContinue()
{
    if (isCountingDown())
        return;
    click();
    if (auto* ad = _btnRewardContinue ? _btnRewardContinue->getComponent<RewardAd>() : nullptr)
        ad->onClick();
}

// No countdown follows from here: this advert is for diamonds, and continuing still takes a press
// of the continue button.
void UIContinuePopup::rewardCoin()
{
    if (isCountingDown())
        return;
    click();
    if (auto* ad = _btnRewardCoin ? _btnRewardCoin->getComponent<RewardAd>() : nullptr)
        ad->onClick();
}

// Steps back one level at a time: the purchase panel closes first, and only without it does the
// key mean "no". It returns true even when the countdown ignores the key, so the key counts as
// handled.
bool UIContinuePopup::backkey()
{
    if (isCountingDown())
        return true;
    if (_purchasePopup && _purchasePopup->activeSelf())
        closePurchasePopup();
    else
        closePopup();
    return true;
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_CONTINUE, UIContinuePopup::build};
}
