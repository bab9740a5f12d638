/*
 * Builds the item button and settles how a use is paid for: free uses go first, then owned items,
 * then diamonds. refreshCount() and onClick() test these in the same order, so the amount on the
 * button is the one a touch spends. The counts live in PlayerInfo and are read afresh each time;
 * the component holds no copy of its own. update() only decides whether the button can be pressed.
 */
#include "ui/kit/ItemCounter.h"

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Palette.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/popups/UIChoicePopup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"

using namespace engine;

ItemCounter* ItemCounter::build(const char* name, Transform* parent, ItemType type)
{
    Button* b = UIKit::button(name, parent, 0, UIKit::WHITE);
    auto* img = static_cast<Image*>(b->targetGraphic());
    img->setSprite(UIKit::sprite("item_button"));
    img->setType(Image::Type::SIMPLE);
    // Just above the ready line at the right edge: no throw is released this low (a release below
    // about 0.31 of the height aims at nothing), so the button never swallows a flick's end.
    UIKit::place(*b, {1.0f, 0.0f}, {-16.0f, 272.0f}, {110.0f, 110.0f});
    auto* item = b->gameObject().addComponent<ItemCounter>();
    item->_type = type;
    item->_btnItem = b;
    Image* icon = UIKit::picture("Icon", &b->transform(), type == ITEM_FIREBALL ? "icon_fireball" : "icon_freeze");
    UIKit::place(*icon, {0.5f, 0.5f}, {0.0f, 8.0f}, {70.0f, 70.0f});

    Image* free = UIKit::frame("IconFree", &b->transform(), "button", Palette::current().itemFree);
    UIKit::place(*free, {0.5f, 0.0f}, {0.0f, -14.0f}, {100.0f, 40.0f});
    Text* freeText = UIKit::label("Label", &free->transform(), TextId::FREE, 26, UIKit::WHITE);
    ui::stretch(freeText->gameObject());
    freeText->setShrinkToFit(true);
    item->_iconFree = free;

    // The count and the price start without text and share the strip at the button's foot with the
    // free badge; refreshCount() fills them and shows only the one that applies.
    Text* count = UIKit::label("TxtCount", &b->transform(), 0, 30, UIKit::WHITE);
    UIKit::place(*count, {0.5f, 0.0f}, {0.0f, -14.0f}, {110.0f, 44.0f});
    item->_txtCount = count;

    Text* price = UIKit::label("TxtPrice", &b->transform(), 0, 30, UIKit::WHITE);
    UIKit::place(*price, {0.5f, 0.0f}, {18.0f, -14.0f}, {70.0f, 44.0f});
    item->_txtPrice = price;
    Image* dia = UIKit::picture("IconDia", &b->transform(), "icon_diamond");
    UIKit::place(*dia, {0.5f, 0.0f}, {-26.0f, -12.0f}, {40.0f, 40.0f});
    item->_iconDia = dia;

    b->onClick().subscribe(*item, [item] { item->onClick(); });
    return item;
}

void ItemCounter::awake()
{
    // The built badge, with its localised label, stays as it is unless a Japanese sprite has been
    // assigned by the time this runs.
    if (GameManager::Instance().myLanguage() == "ja" && _sprFreeJa && _iconFree) {
        _iconFree->setSprite(_sprFreeJa);
        _iconFree->setNativeSize();
    }
}

int ItemCounter::freeUses() const
{
    const PlayerInfo& p = PlayerInfo::Instance();
    return _type == ITEM_FIREBALL ? p.itemFireballFree() : p.itemFreezeFree();
}

int ItemCounter::owned() const
{
    const PlayerInfo& p = PlayerInfo::Instance();
    return _type == ITEM_FIREBALL ? p.itemFireball() : p.itemFreeze();
}

void ItemCounter::onEnable()
{
    refreshCount();
    // The amount passed by the delegate is ignored, because the refresh reads everything it shows
    // from PlayerInfo. The handle is kept so that onDisable() can end the subscription.
    _diamondHandle = PlayerInfo::Instance().diamondDelegate.subscribe(*this, [this](int) { refreshCount(); });
}

void ItemCounter::onDisable()
{
    if (_diamondHandle)
        PlayerInfo::Instance().diamondDelegate.unsubscribe(_diamondHandle);
    // Zero stands for "not subscribed", so another disable does not unsubscribe a stale handle.
    _diamondHandle = 0;
}

void ItemCounter::refreshCount()
{
    // Built into an active view the component wakes before its parts are attached.
    if (!_txtCount || !_txtPrice || !_iconDia || !_iconFree)
        return;
    const int f = freeUses(), n = owned();
    UIKit::tint(_iconFree.get(), Palette::current().itemFree);
    // The three conditions exclude each other. Two free uses show the badge alone, none free and
    // three owned show "x 3", and none of either shows the price with its diamond.
    UIKit::setShown(_iconFree.get(), f > 0);
    UIKit::setShown(_txtCount.get(), f <= 0 && n > 0);
    UIKit::setShown(_txtPrice.get(), f <= 0 && n <= 0);
    UIKit::setShown(_iconDia.get(), f <= 0 && n <= 0);
    if (f > 0)
        return;
    if (n > 0) {
        _txtCount->setText("<b>x " + UIKit::number(n) + "</b>");
        return;
    }
    _txtPrice->setText("<b>" + UIKit::number(_price) + "</b>");
    // Centre the price and its diamond as a pair.
    const float t = _txtPrice->preferredSize().x, w = 40.0f;
    auto* pr = _txtPrice->getComponent<RectTransform>();
    auto* dr = _iconDia->getComponent<RectTransform>();
    pr->setSizeDelta({t, pr->sizeDelta().y});
    // With a price 50 wide, the text is centred at 22 and the 40 wide diamond at -27. Together
    // they reach from -47 to 47 with a gap of 4 between them.
    pr->setAnchoredPosition({(w + 4.0f) * 0.5f, pr->anchoredPosition().y});
    dr->setAnchoredPosition({-(t + 4.0f) * 0.5f, dr->anchoredPosition().y});
}

void ItemCounter::update()
{
    Game* game = Game::Instance();
    if (!game || !_btnItem)
        return;
    bool on = false;
    if (_type == ITEM_FREEZE) {
        // Freeze is blocked only while it is already working. Fireball is also blocked when the
        // current player has no ball left while one is being shot, and when there is no ball
        // manager.
        on = !game->session().isFreeze();
    } else if (!game->session().isFireball()) {
        BallManager* balls = game->ballManager();
        on = balls && (balls->getLeftBall(game->session().currentPlayer()) != 0 || !balls->isShootingBall());
    }
    if (_btnItem->interactable() != on)
        _btnItem->setInteractable(on);
}

void ItemCounter::onClick()
{
    Game* game = Game::Instance();
    if (!game)
        return;
    // A second tap before the button's next frame finds the item working already: it must not
    // be paid for twice.
    if ((_type == ITEM_FIREBALL && game->session().isFireball()) || (_type == ITEM_FREEZE && game->session().isFreeze()))
        return;
    PlayerInfo& p = PlayerInfo::Instance();
    // Shared by the three ways of paying. The free or owned count is read before the call, so the
    // value stored afterwards is exactly one less than the count that allowed the use.
    auto use = [&] { _type == ITEM_FIREBALL ? game->itemFireball() : game->itemFreeze(); };
    if (const int f = freeUses(); f > 0) {
        use();
        _type == ITEM_FIREBALL ? p.setItemFireballFree(f - 1) : p.setItemFreezeFree(f - 1);
    } else if (const int n = owned(); n > 0) {
        use();
        _type == ITEM_FIREBALL ? p.setItemFireball(n - 1) : p.setItemFreeze(n - 1);
    } else if (p.diamond() < _price) {
        // Too few diamonds leaves everything unspent and opens a choice popup instead, with its
        // own variant for a two-player game.
        const bool two = GameManager::Instance().gameMode == GameManager::TWO_PLAYER;
        UIManager::Instance().showPopup(UIScreens::POPUP_CHOICE,
                                        two ? UIChoicePopup::NOT_ENOUGH_DIAMOND : UIChoicePopup::NOT_ENOUGH_DIAMOND_INGAME, true);
    } else {
        p.setDiamond(p.diamond() - _price);
        use();
    }
    // The component listens only for diamond changes, so a spent free or owned item shows on the
    // button through this call.
    refreshCount();
}
