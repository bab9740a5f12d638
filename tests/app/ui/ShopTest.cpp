// The shop's rules at their edges: packages bought with exactly enough, the ball buttons' marks,
// the tabs and banner flag of each extra value, the swipe, and the item button paid once a tap.
#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "support/app/GameSceneFixture.h"
#include "ui/kit/ItemCounter.h"
#include "ui/kit/ShopBallSelectButton.h"
#include "ui/kit/ShopTabSwipeHandler.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/XmlLocalization.h"
#include "ui/UIManager.h"
#include "ui/popups/UIShopPopup.h"
#include "ui/UIViews.h"

using namespace engine;

namespace {

// Opens the shop over the game scene and reads its panels directly. The fixture keeps no state of
// its own: gold, diamonds and the message history live in singletons, so a test sets the amounts
// it needs before it buys.
class ShopTest : public GameSceneFixture {
protected:
    // The extra value picks the tab and the banner flag. The result is null when the shop is not
    // the popup on top, so callers assert it.
    UIShopPopup* open(int extra)
    {
        UIManager::Instance().showPopup(UIScreens::POPUP_SHOP, extra);
        return dynamic_cast<UIShopPopup*>(UIManager::Instance().topPopup());
    }
    // Looks the button up by object name at each call and gives null when the object or its
    // component is missing, so a test asserts the balls it will use first.
    static ShopBallSelectButton* ball(int i)
    {
        GameObject* o = GameObject::find("BtnBall" + std::to_string(i));
        return o ? o->getComponent<ShopBallSelectButton>() : nullptr;
    }
    // Counts by adding each comparison as 0 or 1. Messages of the same type but another shape are
    // left out, and the total runs from the last clearHistory().
    int sent(MESSAGE type)
    {
        int n = 0;
        for (const SentMessage& m : Adapter::Instance().history())
            n += m.type == static_cast<int>(type) && m.shape == SentMessage::PLAIN;
        return n;
    }
};

} // namespace

TEST_F(ShopTest, GoldPackagesTakeExactlyTheirDiamonds)
{
    UIShopPopup* shop = open(1);
    ASSERT_TRUE(shop);
    PlayerInfo& p = PlayerInfo::Instance();
    // Exactly the price of package 2, so the purchase must go through at equality and end at 0
    // diamonds and 22000 gold.
    p.setDiamond(2000);
    p.setGold(0);
    shop->buyGold(2);
    // Asked once, with the price; nothing spent until the yes.
    ASSERT_TRUE(shop->_confirmPopup->activeSelf());
    EXPECT_EQ(shop->_txtConfirm->text(),
              UIKit::format(XmlLocalization::GetValue(TextId::SHOP_ASK_GOLD), "2000", "22000"));
    EXPECT_EQ(p.diamond(), 2000);
    ASSERT_TRUE(EventSystem::current().pressControl("BtnConfirmYes"));
    EXPECT_FALSE(shop->_confirmPopup->activeSelf());
    EXPECT_EQ(p.diamond(), 0);
    EXPECT_EQ(p.gold(), 22000);
    EXPECT_EQ(findObjectOfType<UIToast>(true)->text(), UIKit::format(XmlLocalization::GetValue(TextId::SHOP_DONE_GOLD), "22000"));
    // No, and the back key, spend nothing.
    p.setDiamond(3000);
    shop->buyGold(3);
    ASSERT_TRUE(EventSystem::current().pressControl("BtnConfirmNo"));
    // Asks again, since the No above has closed the question and the back key needs an open one to
    // close.
    shop->buyGold(3);
    // A true result means the shop used the key for its inner panel, so the shop itself stays on
    // top.
    EXPECT_TRUE(shop->backkey());
    EXPECT_FALSE(shop->_confirmPopup->activeSelf());
    EXPECT_EQ(UIManager::Instance().topPopup(), shop);
    EXPECT_EQ(p.diamond(), 3000);
    EXPECT_EQ(p.gold(), 22000);
    // Having no diamonds does not open the panel by itself; it takes an attempt to buy.
    p.setDiamond(0);
    EXPECT_FALSE(shop->_needDiamondPopup->activeSelf());
    // One diamond short of the 2000: no gold is paid, the 1999 stay, and the need-diamond panel
    // opens.
    p.setDiamond(1999);
    shop->buyGold(2);
    EXPECT_EQ(p.diamond(), 1999);
    EXPECT_EQ(p.gold(), 22000);
    EXPECT_TRUE(shop->_needDiamondPopup->activeSelf());
    EXPECT_TRUE(shop->backkey()); // closes the panel, not the shop
    EXPECT_FALSE(shop->_needDiamondPopup->activeSelf());
    EXPECT_EQ(UIManager::Instance().topPopup(), shop);
    p.setDiamond(100000);
    // Neither index may cost anything, and 100000 diamonds are set first so that a short balance
    // cannot be the reason.
    shop->buyGold(6);
    shop->buyGold(-1);
    EXPECT_EQ(p.diamond(), 100000);
}

// A ball goes from NONE through the question to OWNED, and from there to EQUIP on the next click.
// Only one of the two balls followed here is in use at a time: equipping ball 4 puts ball 0 back
// to OWNED.
TEST_F(ShopTest, ABallBoughtWithExactlyItsPriceIsOwnedThenASecondClickEquipsIt)
{
    UIShopPopup* shop = open(2);
    ASSERT_TRUE(shop && ball(0) && ball(4));
    PlayerInfo& p = PlayerInfo::Instance();
    p.setGold(ShopBallSelectButton::BALL_PRICE);
    EXPECT_EQ(ball(0)->state(), ShopBallSelectButton::EQUIP);
    EXPECT_EQ(ball(4)->state(), ShopBallSelectButton::NONE);
    ASSERT_TRUE(EventSystem::current().pressControl("BtnBall4"));
    EXPECT_EQ(ball(4)->state(), ShopBallSelectButton::NONE) << "asked first";
    EXPECT_EQ(shop->_txtConfirm->text(), UIKit::format(XmlLocalization::GetValue(TextId::SHOP_ASK_BALL),
                                                       std::to_string(ShopBallSelectButton::BALL_PRICE)));
    ASSERT_TRUE(EventSystem::current().pressControl("BtnConfirmYes"));
    EXPECT_EQ(ball(4)->state(), ShopBallSelectButton::OWNED);
    EXPECT_EQ(p.gold(), 0);
    EXPECT_EQ(findObjectOfType<UIToast>(true)->text(), XmlLocalization::GetValue(TextId::SHOP_DONE_BALL));
    // Buying does not equip, so ball 0 is still the one in use until the second click.
    EXPECT_EQ(p.equipBall(), 0);
    ASSERT_TRUE(EventSystem::current().pressControl("BtnBall4"));
    EXPECT_EQ(ball(4)->state(), ShopBallSelectButton::EQUIP);
    EXPECT_EQ(ball(0)->state(), ShopBallSelectButton::OWNED);
    EXPECT_TRUE(ball(4)->_imgUse->gameObject().activeSelf());
    EXPECT_FALSE(ball(0)->_imgUse->gameObject().activeSelf());
    // Not enough for the next: the need-gold panel, nothing charged.
    ball(5)->onClick();
    EXPECT_EQ(ball(5)->state(), ShopBallSelectButton::NONE);
    EXPECT_TRUE(shop->_needGoldPopup->activeSelf());
}

TEST_F(ShopTest, EachExtraValueShowsItsTabAndTheBannerComesBackOnlyWhenAsked)
{
    // Values 0 to 2 name a tab, and 3 to 5 name the same tabs with the banner flag: 4 is the gold
    // tab, as 1 is, plus the banner. Both 6 and -1 show no tab and differ only in the flag.
    const struct {
        int extra;
        UIShopPopup::Tab tab;
        bool banner;
    } cases[] = {
        {0, UIShopPopup::TAB_DIAMOND, false}, {1, UIShopPopup::TAB_GOLD, false}, {2, UIShopPopup::TAB_BALL, false},
        {3, UIShopPopup::TAB_DIAMOND, true},  {4, UIShopPopup::TAB_GOLD, true},  {5, UIShopPopup::TAB_BALL, true},
        {6, UIShopPopup::TAB_NONE, true},     {-1, UIShopPopup::TAB_NONE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        // Cleared for each case, so the counts below belong to one opening and one close.
        Adapter::Instance().clearHistory();
        UIShopPopup* shop = open(c.extra);
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->tab(), c.tab);
        EXPECT_EQ(shop->isBanner(), c.banner);
        EXPECT_EQ(shop->_tabGold->activeSelf(), c.tab == UIShopPopup::TAB_GOLD);
        // The game stands still while the shop is open, and the close has to set the scale back to
        // 1.
        EXPECT_EQ(Time::timeScale(), 0.0f);
        shop->showBallTab(); // a tab change keeps the flag
        EXPECT_EQ(shop->isBanner(), c.banner);
        shop->closeWithoutSound();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // The banner is asked for once when the flag was set at opening and not at all otherwise,
        // while hiding it is sent in both cases.
        EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_BANNER), c.banner ? 1 : 0);
        EXPECT_GE(sent(MESSAGE::HIDE_ADMOB_BANNER), 1);
    }
}

TEST_F(ShopTest, ASwipeMovesOneTabAndAVerticalDriftIsNoSwipe)
{
    UIShopPopup* shop = open(0);
    ASSERT_TRUE(shop);
    auto* swipe = shop->getComponent<ShopTabSwipeHandler>();
    ASSERT_TRUE(swipe);
    // A move to the right goes one tab back and a move to the left one tab on, with no wrap at
    // either end: from 0 to the right stays on diamonds. From tab 1, -150 is enough; from tab 0,
    // -149 is not. The 200 with a drift of 160 is long enough sideways and still moves nothing.
    const struct {
        int from;
        glm::vec2 move;
        UIShopPopup::Tab to;
    } cases[] = {
        {0, {200, 0}, UIShopPopup::TAB_DIAMOND}, {2, {200, 0}, UIShopPopup::TAB_GOLD},
        {1, {200, 0}, UIShopPopup::TAB_DIAMOND}, {0, {-200, 0}, UIShopPopup::TAB_GOLD},
        {1, {-150, 0}, UIShopPopup::TAB_BALL},   {2, {-200, 0}, UIShopPopup::TAB_BALL},
        {2, {200, 160}, UIShopPopup::TAB_BALL},  {0, {-149, 0}, UIShopPopup::TAB_DIAMOND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.move.x) + "," + std::to_string(c.move.y));
        // Puts the open shop on the starting tab without closing it, so the cases do not depend on
        // where the last one ended.
        shop->setExtraValue(c.from);
        const glm::vec2 start(300, 500);
        swipe->began(start);
        // The drift comes first, as a finger that wanders before it pulls sideways.
        swipe->moved(start + glm::vec2(0, c.move.y));
        swipe->moved(start + c.move);
        EXPECT_EQ(shop->tab(), c.to);
        // No end of touch is sent in this loop, so the start point is cleared by hand before the
        // next case begins.
        swipe->_touchBeganX = swipe->_touchBeganY = -1.0f;
    }
}

TEST_F(ShopTest, AnItemTappedTwiceInOneFrameIsPaidOnce)
{
    writeLevel(1, 0, 5, {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN, {0, 1.05f, 12}}});
    // The level has to be written and loaded first, because the item acts on the running session
    // that is checked below.
    loader->load(1);
    PlayerInfo& p = PlayerInfo::Instance();
    // With no free and no owned fireball left, the tap has to be paid for in diamonds.
    p.setItemFireballFree(0);
    p.setItemFireball(0);
    p.setDiamond(100);
    GameObject* holder = GameObject::create("Holder");
    ItemCounter* item = ItemCounter::build("ItemFireball", &holder->transform(), ItemCounter::ITEM_FIREBALL);
    // No step runs between the two calls, so they fall in one frame. The second must find the
    // fireball already on: 100 less one PRICE, not two.
    item->onClick();
    item->onClick();
    EXPECT_TRUE(game->session().isFireball());
    EXPECT_EQ(p.diamond(), 100 - ItemCounter::PRICE);
}
