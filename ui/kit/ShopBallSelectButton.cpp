/*
 * Builds one ball tile of the shop and switches it between for sale, owned and equipped. build()
 * lays the price, the equip plate and the equipped plate on one spot at the tile's foot.
 * setButton() works out the state from PlayerInfo and shows the plate that goes with it, on
 * enabling and whenever ballChange fires. onClick() acts on the state set last, so a press buys,
 * equips or does nothing, and it leaves the plates to setButton().
 */
#include "ui/kit/ShopBallSelectButton.h"

#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/TextIdShop.h"
#include "ui/text/XmlLocalization.h"
#include "ui/kit/UIToast.h"
#include "ui/kit/UIKit.h"
#include "ui/UIScreen.h"
#include "ui/popups/UIShopPopup.h"

using namespace engine;

// Hands out a reference, so the painter is installed by assigning to the result. It must be in
// place before build() runs, as build() asks for the picture once.
std::function<std::shared_ptr<Sprite>(int)>& ShopBallSelectButton::ballPicture()
{
    static std::function<std::shared_ptr<Sprite>(int)> painter;
    return painter;
}

ShopBallSelectButton* ShopBallSelectButton::build(int index, Transform* parent, UIShopPopup* shop)
{
    const std::string name = "BtnBall" + std::to_string(index);
    Button* b = UIKit::button(name, parent, 0, UIKit::WHITE);
    static_cast<Image*>(b->targetGraphic())->setSprite(UIKit::sprite("hud_box"));
    auto* view = b->gameObject().addComponent<ShopBallSelectButton>();
    view->_index = index;
    view->_shop = shop;

    std::shared_ptr<Sprite> art = ballPicture() ? ballPicture()(index) : nullptr;
    Image* ball = UIKit::picture("ImgBall", &b->transform(), "icon_ball");
    // The plain icon set above stays when there is no painter or the painter returns null.
    if (art)
        ball->setSprite(art);
    UIKit::place(*ball, {0.5f, 1.0f}, {0.0f, -14.0f}, {104.0f, 104.0f});

    GameObject* price = UIKit::object("Price", &b->transform());
    UIKit::place(*price->getComponent<RectTransform>(), {0.5f, 0.0f}, {0.0f, 30.0f}, {140.0f, 44.0f});
    Image* gold = UIKit::picture("IconGold", &price->transform(), "icon_gold");
    UIKit::place(*gold, {0.0f, 0.5f}, {2.0f, 0.0f}, {34.0f, 34.0f});
    Text* amount = UIKit::label("TxtPrice", &price->transform(), 0, 26, UIKit::WHITE);
    UIKit::place(*amount, {1.0f, 0.5f}, {-2.0f, 0.0f}, {100.0f, 40.0f});
    amount->setText(UIKit::number(BALL_PRICE));
    view->_price = price;

    Image* select = UIKit::frame("ImgSelect", &b->transform(), "button", UIKit::BLUE);
    // Same anchor, offset and size as the price and ImgUse. They may overlap because setButton()
    // leaves just one of them shown.
    UIKit::place(*select, {0.5f, 0.0f}, {0.0f, 30.0f}, {140.0f, 44.0f});
    Text* equip = UIKit::label("Label", &select->transform(), TextId::SHOP_EQUIP, 24, UIKit::WHITE);
    ui::stretch(equip->gameObject());
    view->_imgSelect = select;

    Image* use = UIKit::frame("ImgUse", &b->transform(), "button", UIKit::GREEN);
    UIKit::place(*use, {0.5f, 0.0f}, {0.0f, 30.0f}, {140.0f, 44.0f});
    Text* equipped = UIKit::label("Label", &use->transform(), TextId::SHOP_EQUIPPED, 24, UIKit::WHITE);
    ui::stretch(equipped->gameObject());
    view->_imgUse = use;

    b->onClick().subscribe(*view, [view] { view->onClick(); });
    return view;
}

void ShopBallSelectButton::onEnable()
{
    PlayerInfo& p = PlayerInfo::Instance();
    // Changes made while the tile was disabled were not heard, so the current ball is read right
    // after subscribing.
    _handle = p.ballChange.subscribe(*this, [this](int e) { setButton(e); });
    setButton(p.equipBall());
}

void ShopBallSelectButton::onDisable()
{
    if (_handle)
        PlayerInfo::Instance().ballChange.unsubscribe(_handle);
    // 0 means not subscribed, so a second disable does not unsubscribe again.
    _handle = 0;
}

void ShopBallSelectButton::setButton(int e)
{
    const PlayerInfo& p = PlayerInfo::Instance();
    // Being equipped is tested first and wins over ownership: with ball 2 equipped, tile 2 is
    // EQUIP whatever isOwnedBall() says.
    _state = _index == e ? EQUIP : p.isOwnedBall(_index) ? OWNED : NONE;
    UIKit::setShown(_imgSelect.get(), _state == OWNED);
    UIKit::setShown(_imgUse.get(), _state == EQUIP);
    UIKit::setShown(_price.get(), _state == NONE);
}

void ShopBallSelectButton::onClick()
{
    UIScreen::click(UIScreen::BUTTON_SOUND);
    PlayerInfo& p = PlayerInfo::Instance();
    switch (_state) {
    case NONE:
        // Too little gold ends here: the shop, if there is one, offers its popup, and nothing is
        // spent.
        if (p.gold() < BALL_PRICE) {
            if (_shop)
                _shop->showNeedGoldPopup();
            return;
        }
        {
            // setOwnedBall tells every ball button, so the marks follow at once.
            auto buy = [index = _index] {
                PlayerInfo& player = PlayerInfo::Instance();
                // The answer to the question may come well after the press, so gold and ownership
                // are checked again. This keeps the gold from going below zero and a ball from
                // being paid for twice.
                if (player.gold() < BALL_PRICE || player.isOwnedBall(index))
                    return;
                player.setOwnedBall(index);
                // 45000 gold leaves 15000.
                player.setGold(player.gold() - BALL_PRICE);
                UIToast::show(XmlLocalization::GetValue(TextId::SHOP_DONE_BALL));
            };
            // With a shop the purchase waits for the player's consent; without one it goes through
            // at once.
            if (_shop)
                _shop->askToSpend(UIKit::format(XmlLocalization::GetValue(TextId::SHOP_ASK_BALL), UIKit::number(BALL_PRICE)), buy);
            else
                buy();
        }
        break;
    case OWNED:
        p.setEquipBall(_index);
        // The setter keeps the choice in memory only; a ball equipped just before the game is
        // closed should stay equipped.
        p.saveNow();
        break;
    case EQUIP:
        break;
    }
}
