/*
 * Builds and runs the shop: a page of diamonds for money, one of gold for diamonds and one of
 * balls for gold. setExtraValue() is the centre of it, choosing the page and remembering whether
 * the banner advert must return; the tab buttons go through it too. A gold purchase checks the
 * purse, parks its payment in _spend and asks; confirmSpend() runs the parked action and
 * closeConfirmPopup() drops it. Time stands still from onEnable() to onDisable().
 */
#include "ui/popups/UIShopPopup.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/kit/CurrencyCounter.h"
#include "ui/kit/ShopBallSelectButton.h"
#include "ui/kit/ShopTabSwipeHandler.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/TextIdShop.h"
#include "ui/text/XmlLocalization.h"
#include "ui/kit/UIToast.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

constexpr float PAGE_TOP = -300.0f; // below the title, the counters and the tab row

// The three pages take the same rectangle, so no more than one of them may be shown at a time;
// setExtraValue() sees to that.
GameObject* page(const char* name, Transform* parent)
{
    GameObject* p = UIKit::object(name, parent);
    UIKit::place(*p->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, PAGE_TOP}, {640.0f, 780.0f});
    return p;
}

// A card of the diamond or gold tab, two columns by three rows.
Image* card(const std::string& name, Transform* parent, int i)
{
    Image* c = UIKit::frame(name, parent, "hud_box");
    // Even indexes go left and odd ones right, while i / 2 drops the remainder to give the row:
    // card 3 lands at x = 160, y = -270. The third row ends at -10 - 520 - 240 = -770, just inside
    // the 780-high page.
    const float x = (i % 2 == 0) ? -160.0f : 160.0f;
    const float y = -10.0f - 260.0f * static_cast<float>(i / 2);
    UIKit::place(*c, {0.5f, 1.0f}, {x, y}, {300.0f, 240.0f});
    return c;
}

// "Not enough ...": a panel over the shop with the way to the tab that helps, and a no.
GameObject* needPanel(const char* name, Transform* parent, int text, const char* yes, const char* no, Image** yesImg,
                      Image** noImg, int yesText = TextId::SHOP_GO_TO_SHOP)
{
    // Passes out the images of the two buttons, not the buttons, because awake() may change their
    // sprites; build() gets each Button back from its image's object. The names "Panel" and
    // "TxtNeed" are also used as a path in build().
    GameObject* root = UIKit::object(name, parent);
    ui::stretch(*root);
    UIKit::dim(&root->transform(), 0.4f);
    Image* box = UIKit::frame("Panel", &root->transform(), "panel");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 400.0f});
    Text* t = UIKit::label("TxtNeed", &box->transform(), text, 36, UIKit::INK);
    UIKit::place(*t, {0.5f, 1.0f}, {0.0f, -40.0f}, {500.0f, 180.0f});
    Button* y = UIKit::button(yes, &box->transform(), yesText, UIKit::GREEN);
    UIKit::place(*y, {0.5f, 0.0f}, {-130.0f, 40.0f}, {240.0f, 96.0f});
    Button* n = UIKit::button(no, &box->transform(), TextId::CLOSE, UIKit::GREY);
    UIKit::place(*n, {0.5f, 0.0f}, {130.0f, 40.0f}, {240.0f, 96.0f});
    *yesImg = static_cast<Image*>(y->targetGraphic());
    *noImg = static_cast<Image*>(n->targetGraphic());
    // Starts hidden, to be switched on when the question comes up.
    root->setActive(false);
    return root;
}

} // namespace

GameObject* UIShopPopup::build()
{
    auto* view = open<UIShopPopup>(UIScreens::POPUP_SHOP, {.dim = 0.7f});
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, -10.0f}, {680.0f, 1160.0f});
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("ImgShop", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 40.0f}, {480.0f, 110.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::SHOP_TITLE, 46, UIKit::WHITE);
    ui::stretch(title->gameObject());
    view->_imgShop = ribbon;
    view->_sprShopJa = UIKit::sprite("ribbon");

    Button* close = UIKit::button("BtnShopClose", body, 0, UIKit::RED);
    UIKit::place(*close, {1.0f, 1.0f}, {-14.0f, -14.0f}, {76.0f, 76.0f});
    Text* x = UIKit::label("Label", &close->transform(), 0, 44, UIKit::WHITE);
    ui::stretch(x->gameObject());
    x->setText("X");
    close->onClick().subscribe(*view, [view] { view->close(); });

    CurrencyCounter* gold = CurrencyCounter::build("ShopGold", body, CurrencyCounter::GOLD, 260.0f);
    UIKit::place(*gold, {0.5f, 1.0f}, {-150.0f, -130.0f}, {260.0f, 64.0f});
    CurrencyCounter* dia = CurrencyCounter::build("ShopDiamond", body, CurrencyCounter::DIAMOND, 260.0f);
    UIKit::place(*dia, {0.5f, 1.0f}, {150.0f, -130.0f}, {260.0f, 64.0f});

    const char* tabNames[] = {"BtnTabDiamond", "BtnTabGold", "BtnTabBall"};
    const int tabTexts[] = {TextId::SHOP_TAB_DIAMOND, TextId::SHOP_TAB_GOLD, TextId::SHOP_TAB_BALL};
    // The order of these buttons has to match the Tab values, since setExtraValue() compares the
    // loop index with _tab to find the one to highlight. They sit at x = -210, 0 and 210.
    for (int i = 0; i < 3; ++i) {
        Button* b = UIKit::button(tabNames[i], body, tabTexts[i], UIKit::GREY);
        UIKit::place(*b, {0.5f, 1.0f}, {-210.0f + 210.0f * static_cast<float>(i), -225.0f}, {200.0f, 80.0f});
        view->_tabButtons[static_cast<std::size_t>(i)] = static_cast<Image*>(b->targetGraphic());
        b->onClick().subscribe(*view, [view, i] {
            i == 0 ? view->showDiamondTab() : i == 1 ? view->showGoldTab() : view->showBallTab();
        });
    }

    // Diamonds for money.
    GameObject* diamonds = page("TabDiamond", body);
    for (int i = 0; i < PRODUCT_COUNT; ++i) {
        Image* c = card("Diamond" + std::to_string(i), &diamonds->transform(), i);
        Image* icon = UIKit::picture("Icon", &c->transform(), "icon_diamond");
        UIKit::place(*icon, {0.5f, 1.0f}, {0.0f, -12.0f}, {80.0f, 80.0f});
        Text* amount = UIKit::label("TxtAmount", &c->transform(), 0, 36, UIKit::WHITE);
        UIKit::place(*amount, {0.5f, 1.0f}, {0.0f, -100.0f}, {280.0f, 48.0f});
        amount->setText(UIKit::number(GameManager::diamondsOfProduct(i)));
        Button* buy = UIKit::button("BtnBuyDiamond" + std::to_string(i), &c->transform(), 0, UIKit::GREEN);
        UIKit::place(*buy, {0.5f, 0.0f}, {0.0f, 16.0f}, {260.0f, 70.0f});
        Text* price = UIKit::label("TxtDiaPrice" + std::to_string(i), &buy->transform(), 0, 30, UIKit::WHITE);
        ui::stretch(price->gameObject());
        // Created empty and kept in the view: the price is asked from GameManager on each opening,
        // in onEnable(), while the amount above is fixed here.
        view->_txtDiaPrices[static_cast<std::size_t>(i)] = price;
        buy->onClick().subscribe(*view, [view, i] { view->buyDiamond(i); });
    }
    view->_tabDiamond = diamonds;

    // Gold for diamonds.
    GameObject* golds = page("TabGold", body);
    for (int i = 0; i < PRODUCT_COUNT; ++i) {
        Image* c = card("Gold" + std::to_string(i), &golds->transform(), i);
        Image* icon = UIKit::picture("Icon", &c->transform(), "icon_gold");
        UIKit::place(*icon, {0.5f, 1.0f}, {0.0f, -12.0f}, {80.0f, 80.0f});
        Text* amount = UIKit::label("TxtAmount", &c->transform(), 0, 36, UIKit::WHITE);
        UIKit::place(*amount, {0.5f, 1.0f}, {0.0f, -100.0f}, {280.0f, 48.0f});
        // Amount and price come from the same tables buyGold() reads, so the card shows what the
        // purchase will take and give.
        amount->setText(UIKit::number(GOLD_AMOUNT[static_cast<std::size_t>(i)]));
        Button* buy = UIKit::button("BtnBuyGold" + std::to_string(i), &c->transform(), 0, UIKit::BLUE);
        UIKit::place(*buy, {0.5f, 0.0f}, {0.0f, 16.0f}, {260.0f, 70.0f});
        Image* d = UIKit::picture("IconDia", &buy->transform(), "icon_diamond");
        UIKit::place(*d, {0.5f, 0.5f}, {-60.0f, 0.0f}, {44.0f, 44.0f});
        Text* price = UIKit::label("TxtPrice", &buy->transform(), 0, 30, UIKit::WHITE);
        UIKit::place(*price, {0.5f, 0.5f}, {30.0f, 0.0f}, {140.0f, 50.0f});
        price->setText(UIKit::number(GOLD_PRICE[static_cast<std::size_t>(i)]));
        buy->onClick().subscribe(*view, [view, i] { view->buyGold(i); });
    }
    view->_tabGold = golds;

    // Balls for gold, in a scroll view four to a row.
    GameObject* balls = page("TabBall", body);
    GameObject* content = UIKit::object("Content", &balls->transform());
    auto* contentRect = content->getComponent<RectTransform>();
    // Rounds up so that a last, partly filled row still gets its height: 9 balls give (9 + 3) / 4
    // = 3 rows, and the content becomes 570 high.
    const int rows = (PlayerInfo::BALL_COUNT + 3) / 4;
    UIKit::place(*contentRect, {0.5f, 1.0f}, {0.0f, 0.0f},
                 {640.0f, 190.0f * static_cast<float>(rows)});
    auto* scroll = balls->addComponent<ScrollRect>();
    scroll->setContent(contentRect);
    // The four columns fit the page's width, so the balls scroll vertically only.
    scroll->setHorizontal(false);
    for (int i = 0; i < PlayerInfo::BALL_COUNT; ++i) {
        ShopBallSelectButton* b = ShopBallSelectButton::build(i, &content->transform(), view);
        // The remainder picks the column and the quotient the row: ball 5 goes to x = -80, y =
        // -200. The 190 between rows must agree with the content height set above.
        UIKit::place(*b, {0.5f, 1.0f}, {-240.0f + 160.0f * static_cast<float>(i % 4), -10.0f - 190.0f * static_cast<float>(i / 4)},
                     {150.0f, 180.0f});
    }
    view->_ballScrollBar = scroll;
    view->_tabBall = balls;

    Image *gy = nullptr, *gn = nullptr, *dy = nullptr, *dn = nullptr;
    GameObject* needGold = needPanel("NeedGoldPopup", &root->transform(), NOT_ENOUGH_GOLD, "BtnNeedGoldYes", "BtnNeedGoldNo", &gy, &gn);
    GameObject* needDia =
        needPanel("NeedDiamondPopup", &root->transform(), NOT_ENOUGH_DIAMOND, "BtnNeedDiamondYes", "BtnNeedDiamondNo", &dy, &dn);
    view->_needGoldPopup = needGold;
    view->_needDiamondPopup = needDia;
    view->_imgGoldPopupYes = gy;
    view->_imgGoldPopupNo = gn;
    view->_imgDiamondPopupYes = dy;
    view->_imgDiamondPopupNo = dn;
    // Short of gold: buy gold with diamonds. Short of diamonds: the diamond tab.
    gy->getComponent<Button>()->onClick().subscribe(*view, [view] { view->showGoldTab(); });
    dy->getComponent<Button>()->onClick().subscribe(*view, [view] { view->showDiamondTab(); });
    gn->getComponent<Button>()->onClick().subscribe(*view, [view] { view->closeNeedPopup(); });
    dn->getComponent<Button>()->onClick().subscribe(*view, [view] { view->closeNeedPopup(); });
    view->_sprYesJa = UIKit::sprite("button");
    view->_sprNoJa = UIKit::sprite("button");

    // The question before a purse is spent: the same panel, its text set when asked.
    Image *cy = nullptr, *cn = nullptr;
    GameObject* confirm =
        needPanel("ConfirmPopup", &root->transform(), 0, "BtnConfirmYes", "BtnConfirmNo", &cy, &cn, TextId::SHOP_CONFIRM_BUY);
    view->_confirmPopup = confirm;
    // Looks the label up by the names needPanel() gave it, and renames it only after it is found.
    // Should the path no longer match, _txtConfirm stays unset and askToSpend() opens the question
    // without changing its text.
    if (Transform* question = confirm->transform().find("Panel/TxtNeed")) {
        question->gameObject().setName("TxtConfirm");
        view->_txtConfirm = question->gameObject().getComponent<Text>();
    }
    // Yes runs the parked purchase and no discards it, so both ways out of the question leave
    // _spend empty.
    cy->getComponent<Button>()->onClick().subscribe(*view, [view] { view->confirmSpend(); });
    cn->getComponent<Button>()->onClick().subscribe(*view, [view] { view->closeConfirmPopup(); });

    auto* swipe = root->addComponent<ShopTabSwipeHandler>();
    // The handler gets the view directly, as it has no other link to the shop set here.
    swipe->_shopPopup = view;
    return root;
}

// Swaps in the "ja" sprites when that language is set and otherwise leaves what build() made. Each
// image and sprite is checked first, so a missing one just keeps its look.
void UIShopPopup::awake()
{
    if (GameManager::Instance().myLanguage() != "ja")
        return;
    if (_imgShop && _sprShopJa) {
        _imgShop->setSprite(_sprShopJa);
        // The ribbon takes the size of its new sprite here, replacing the one given in build();
        // the yes and no buttons keep theirs.
        _imgShop->setNativeSize();
    }
    for (Image* yes : {_imgGoldPopupYes.get(), _imgDiamondPopupYes.get()})
        if (yes && _sprYesJa)
            yes->setSprite(_sprYesJa);
    for (Image* no : {_imgGoldPopupNo.get(), _imgDiamondPopupNo.get()})
        if (no && _sprNoJa)
            no->setSprite(_sprNoJa);
}

// Prices are fetched again on each opening, so the labels follow what GameManager reports at that
// moment.
void UIShopPopup::onEnable()
{
    Adapter::Instance().send(MESSAGE::HIDE_ADMOB_BANNER);
    Time::setTimeScale(0.0f);
    for (int i = 0; i < PRODUCT_COUNT; ++i)
        if (Text* t = _txtDiaPrices[static_cast<std::size_t>(i)].get())
            t->setText(GameManager::Instance().getInappPrice(i));
}

void UIShopPopup::onDisable()
{
    // The banner hidden in onEnable() comes back only if the shop was opened with a value above 2.
    if (_isBanner)
        Adapter::Instance().send(MESSAGE::SHOW_ADMOB_BANNER);
    Time::setTimeScale(1.0f);
}

// One number carries two things: v % 3 is the tab, and a value above 2 asks for the banner on
// closing. So 1 and 4 open the same tab, but only 4 brings the banner back. Outside 0 to 5 the tab
// is TAB_NONE, which shows no page.
void UIShopPopup::setExtraValue(int v)
{
    _tab = (v >= 0 && v <= 5) ? static_cast<Tab>(v % 3) : TAB_NONE;
    _isBanner = v > 2;
    UIKit::setShown(_tabDiamond.get(), _tab == TAB_DIAMOND);
    UIKit::setShown(_tabGold.get(), _tab == TAB_GOLD);
    UIKit::setShown(_tabBall.get(), _tab == TAB_BALL);
    for (int i = 0; i < 3; ++i)
        UIKit::tint(_tabButtons[static_cast<std::size_t>(i)].get(), i == _tab ? UIKit::ACCENT : UIKit::GREY);
    // Changing tabs also puts the "not enough" questions away, which is how their yes buttons
    // close them.
    UIKit::setShown(_needGoldPopup.get(), false);
    UIKit::setShown(_needDiamondPopup.get(), false);
}

void UIShopPopup::showDiamondTab()
{
    click();
    // Adding 3 keeps the banner request alive across the change of tab; the bare tab value would
    // clear _isBanner, and closing the shop would no longer bring the banner back.
    setExtraValue(TAB_DIAMOND + (_isBanner ? 3 : 0));
}

void UIShopPopup::showGoldTab()
{
    click();
    setExtraValue(TAB_GOLD + (_isBanner ? 3 : 0));
}

void UIShopPopup::showBallTab()
{
    click();
    setExtraValue(TAB_BALL + (_isBanner ? 3 : 0));
    // Brings a list scrolled past either end back to it: a position of 1.3 becomes 1.0 and -0.2
    // becomes 0.0, while one in between stays as it was.
    if (ScrollRect* s = _ballScrollBar.get())
        s->setVerticalNormalizedPosition(std::clamp(s->verticalNormalizedPosition(), 0.0f, 1.0f));
}

// Sends the purchase request with the product's index and nothing more; no diamonds are credited
// in this method.
void UIShopPopup::buyDiamond(int index)
{
    click();
    Adapter::Instance().send(MESSAGE::INAPP_PURCHASE, index);
}

// Runs in two stages: the checks and the question now, the exchange later if the player agrees. An
// index outside the product tables is ignored after the click.
void UIShopPopup::buyGold(int index)
{
    click();
    if (index < 0 || index >= PRODUCT_COUNT)
        return;
    const int d = GOLD_PRICE[static_cast<std::size_t>(index)], g = GOLD_AMOUNT[static_cast<std::size_t>(index)];
    PlayerInfo& p = PlayerInfo::Instance();
    // Too few diamonds lead to the diamond question instead: holding 40 at a price of 50, the
    // player never sees the confirmation.
    if (p.diamond() < d) {
        showNeedDiamondPopup();
        return;
    }
    // Price and amount are captured by value because this method has returned by the time the
    // player answers.
    askToSpend(UIKit::format(XmlLocalization::GetValue(TextId::SHOP_ASK_GOLD), UIKit::number(d), UIKit::number(g)), [d, g] {
        PlayerInfo& player = PlayerInfo::Instance();
        // The purse is checked again, since time passes between question and answer and the
        // diamonds may have been spent meanwhile.
        if (player.diamond() < d)
            return;
        player.setGold(player.gold() + g);
        player.setDiamond(player.diamond() - d);
        UIToast::show(UIKit::format(XmlLocalization::GetValue(TextId::SHOP_DONE_GOLD), UIKit::number(g)));
    });
}

// Parks the action and shows the question; nothing is spent yet. A new question replaces an
// earlier action, so _spend holds one purchase at most.
void UIShopPopup::askToSpend(const std::string& question, std::function<void()> spend)
{
    _spend = std::move(spend);
    if (_txtConfirm)
        _txtConfirm->setText(question);
    UIKit::setShown(_confirmPopup.get(), true);
    // Moved behind its siblings in order, so it is drawn over the shop and the other questions.
    if (GameObject* o = _confirmPopup.get())
        o->transform().setAsLastSibling();
}

void UIShopPopup::confirmSpend()
{
    click();
    UIKit::setShown(_confirmPopup.get(), false);
    // The action is taken out of _spend before it runs, so a second tap finds it empty and cannot
    // pay twice. It also leaves the member free should the action ask another question.
    if (auto spend = std::exchange(_spend, nullptr))
        spend();
}

void UIShopPopup::closeConfirmPopup()
{
    click();
    // Forgetting the action matters as much as hiding the panel: a declined purchase must not be
    // left for a later yes.
    _spend = nullptr;
    UIKit::setShown(_confirmPopup.get(), false);
}

void UIShopPopup::closeNeedPopup()
{
    // One handler serves both "not enough" questions; hiding the one that is not open changes
    // nothing.
    click();
    UIKit::setShown(_needGoldPopup.get(), false);
    UIKit::setShown(_needDiamondPopup.get(), false);
}

void UIShopPopup::showNeedDiamondPopup()
{
    // Shown without a click of its own, since buyGold() has already made one for the same tap.
    UIKit::setShown(_needDiamondPopup.get(), true);
    if (GameObject* o = _needDiamondPopup.get())
        o->transform().setAsLastSibling();
}

void UIShopPopup::showNeedGoldPopup()
{
    UIKit::setShown(_needGoldPopup.get(), true);
    if (GameObject* o = _needGoldPopup.get())
        o->transform().setAsLastSibling();
}

// Steps back one layer at a time: the confirmation first, then a "not enough" question, and the
// shop itself only when neither is open. Closing the confirmation this way also drops its parked
// purchase.
bool UIShopPopup::backkey()
{
    const bool needShown = (_needGoldPopup && _needGoldPopup->activeSelf()) || (_needDiamondPopup && _needDiamondPopup->activeSelf());
    if (_confirmPopup && _confirmPopup->activeSelf())
        closeConfirmPopup();
    else if (needShown)
        closeNeedPopup();
    else
        close();
    return true;
}

namespace {
// Pairs the shop's id with build() during static initialization, leaving the building itself for
// later.
const PopupTemplate registered{UIScreens::POPUP_SHOP, UIShopPopup::build};
}
