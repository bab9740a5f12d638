/*
 * Lets the player pick one of five stakes and asks for a match at it, with a countdown while a
 * double-pay event runs. build lays out the widgets and fills two lists, prices and labels, that
 * share one index; that index travels from a button's click to startMatching. onEnable writes the
 * prices and decides whether the event widgets show, then update refreshes the countdown until it
 * expires. startMatching checks the player's gold and records the bet in Game before it sends the
 * request.
 */
#include "online/UIMultiPopup.h"

#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/platform/Clock.h"
#include "online/MatchDriver.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMatch.h"
#include "ui/popups/UIChoicePopup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {
// The stakes of the five tiers, lowest first; the tier is also the computer's strength.
constexpr int BETTING_PRICES[] = {100, 500, 1500, 5000, 10000};
// One tick is 100 nanoseconds.
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
} // namespace

// Groups digits in threes from the right, so the positions still to be visited don't shift:
// 1234567 becomes 1234,567 and then 1,234,567. Three digits or fewer get no comma. The sign is put
// back last, as it would otherwise count as a digit and turn -100 into "-,100".
std::string UIMultiPopup::formatPrice(int gold)
{
    std::string digits = std::to_string(gold < 0 ? -gold : gold);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return gold < 0 ? "-" + digits : digits;
}

// Gives minutes and seconds, with no hours field: 3725 seconds gives "62:05". Part seconds are
// dropped, so the last second before expiry reads "00:00". The caller handles zero and negative
// times before coming here.
std::string UIMultiPopup::formatEventTime(std::int64_t remainingTicks)
{
    const std::int64_t seconds = remainingTicks / TICKS_PER_SECOND;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    return buf;
}

// Both outputs are always written. Levels outside 2 to 4 get zero for both, meaning no wind.
void UIMultiPopup::windRange(int level, float& minWind, float& maxWind)
{
    switch (level) {
    case 2: minWind = 0.1f; maxWind = 1.0f; break;
    case 3: minWind = 1.0f; maxWind = 3.0f; break;
    case 4: minWind = 3.0f; maxWind = 5.0f; break;
    default: minWind = maxWind = 0.0f; break;
    }
}

std::int64_t UIMultiPopup::localTicksNow() { return Clock::localTicks(); }

GameObject* UIMultiPopup::build()
{
    auto* view = open<UIMultiPopup>(UIScreens::POPUP_MULTI);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, -10.0f}, {620.0f, 1060.0f});
    view->_imgPanel = panel;
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("ImgTitle", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 40.0f}, {540.0f, 120.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::MENU_MULTI, 46, UIKit::WHITE);
    ui::stretch(title->gameObject());
    Text* ask = UIKit::label("TxtPick", body, TextId::MATCH_PICK_STAKE, 34, UIKit::INK);
    UIKit::place(*ask, {0.5f, 1.0f}, {0.0f, -80.0f}, {560.0f, 50.0f});

    // The event badge and the time left; both hidden outside the event window.
    Image* badge = UIKit::frame("EventLabel", body, "button", UIKit::ACCENT);
    UIKit::place(*badge, {0.5f, 1.0f}, {0.0f, -140.0f}, {560.0f, 56.0f});
    Text* badgeText = UIKit::label("Label", &badge->transform(), TextId::MATCH_EVENT_DOUBLE, 28, UIKit::WHITE);
    ui::stretch(badgeText->gameObject());
    badgeText->setShrinkToFit(true);
    view->_eventLabel = &badge->gameObject();
    GameObject* timeHolder = UIKit::object("EventTime", body);
    UIKit::place(*timeHolder->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, -195.0f}, {560.0f, 44.0f});
    // Text id 0 here and on the labels below marks text that is set from code: the countdown in
    // setMultiEventTime, the prices in onEnable.
    Text* timeText = UIKit::label("TxtEventTime", &timeHolder->transform(), 0, 30, UIKit::RED);
    ui::stretch(timeText->gameObject());
    view->_eventTime = timeHolder;
    view->_txtEventTime = timeText;

    int i = 0;
    for (int price : BETTING_PRICES) {
        // Pushed in the same pass as the label below, because onEnable and startMatching rely on
        // both lists having the same order.
        view->_bettingPrices.push_back(price);
        Button* tier = UIKit::button("BtnTier" + std::to_string(i), body, 0, i < 2 ? UIKit::GREEN : i < 4 ? UIKit::BLUE : UIKit::RED);
        // Rows are 118 apart and 100 high, leaving a gap of 18; the fifth sits at -260 - 472 =
        // -732.
        UIKit::place(*tier, {0.5f, 1.0f}, {0.0f, -260.0f - 118.0f * static_cast<float>(i)}, {520.0f, 100.0f});
        Image* coin = UIKit::picture("IconGold", &tier->transform(), "icon_gold");
        UIKit::place(*coin, {0.0f, 0.5f}, {60.0f, 0.0f}, {72.0f, 72.0f});
        Text* label = UIKit::label("TxtPrice", &tier->transform(), 0, 46, UIKit::WHITE);
        UIKit::place(*label, {0.0f, 0.5f}, {120.0f, 0.0f}, {210.0f, 90.0f});
        view->_prices.emplace_back(label);
        Text* pays = UIKit::label("TxtPays", &tier->transform(), 0, 24, UIKit::WHITE);
        UIKit::place(*pays, {1.0f, 0.5f}, {-20.0f, 0.0f}, {170.0f, 80.0f});
        // The payout shown is twice the stake, 1,000 for the 500 tier, and takes no account of a
        // running event.
        pays->setText(UIKit::format(XmlLocalization::GetValue(TextId::MATCH_WIN_PAYS), formatPrice(price * 2)));
        // i is captured by value, so each button keeps its own tier after the loop moves on.
        tier->onClick().subscribe(*view, [view, i] { view->startMatching(i); });
        ++i;
    }
    Button* close = UIKit::button("BtnClose", body, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 40.0f}, {300.0f, 90.0f});
    close->onClick().subscribe(*view, [view] { view->close(); });
    return root;
}

void UIMultiPopup::awake()
{
    // The driver answers the stake buttons' request; it must be listening before the first one.
    Vk::MatchDriver::Instance();
    if (GameManager::Instance().myLanguage() == "ja" && _imgPanel && _sprPanelJa) {
        _imgPanel->setSprite(_sprPanelJa);
        // Replaces the 620 by 1060 size given in build with the sprite's own.
        _imgPanel->setNativeSize();
    }
}

void UIMultiPopup::onEnable()
{
    for (std::size_t i = 0; i < _prices.size() && i < _bettingPrices.size(); ++i) {
        if (Text* t = _prices[i].get())
            t->setText(formatPrice(_bettingPrices[i]));
    }
    // Without a Game the event counts as off and both widgets are hidden.
    Game* game = Game::Instance();
    const bool event = game && game->isMultiEvent;
    UIKit::setShown(_eventLabel.get(), event);
    UIKit::setShown(_eventTime.get(), event);
    // Must follow the two setShown calls, since it returns early while the time is hidden. Running
    // it now fills in the text before the first update and hides an event that has already
    // expired.
    setMultiEventTime();
}

void UIMultiPopup::update() { setMultiEventTime(); }

void UIMultiPopup::setMultiEventTime()
{
    if (!_eventTime || !_eventTime->activeSelf())
        return;
    const std::int64_t remaining = PlayerInfo::Instance().multiEventLimitTime() - localTicksNow();
    if (remaining <= 0) {
        // Ending the event also clears the shared flag, so a stake picked afterwards is not
        // recorded as an event bet. The widgets stay hidden until onEnable finds the flag set
        // again.
        if (Game* game = Game::Instance())
            game->isMultiEvent = false;
        UIKit::setShown(_eventTime.get(), false);
        UIKit::setShown(_eventLabel.get(), false);
        return;
    }
    if (_txtEventTime) {
        _txtEventTime->setText(
            UIKit::format(XmlLocalization::GetValue(TextId::EVENT_TIME), formatEventTime(remaining)));
    }
}

void UIMultiPopup::startMatching(int index)
{
    click();
    if (index < 0 || index >= static_cast<int>(_bettingPrices.size()))
        return;
    const int price = _bettingPrices[static_cast<std::size_t>(index)];
    // Gold equal to the stake is enough; 500 gold can enter the 500 tier.
    if (PlayerInfo::Instance().gold() < price) {
        UIManager::Instance().showPopup(UIScreens::POPUP_CHOICE, UIChoicePopup::NOT_ENOUGH_GOLD);
        return;
    }
    Game* game = Game::Instance();
    if (game) {
        // The tier index, 0 to 4, is stored directly as the level.
        if (Computer* computer = game->computer())
            computer->_level = index;
        game->bettingPrice = price;
        // A copy, so the countdown running out later clears isMultiEvent but leaves this bet as it
        // was made.
        game->isEventBetting = game->isMultiEvent;
    }
    // The stake is taken when the opponent is shown, not here.
    Adapter::Instance().send(MESSAGE::MULTIPLAY, GameManager::Instance().myMultiInfo());
}

namespace {
// Static initialisation pairs build with the same screen id that build passes to open; the two
// must stay equal.
const PopupTemplate registered{UIScreens::POPUP_MULTI, UIMultiPopup::build};
} // namespace
