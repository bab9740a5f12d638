/*
 * Shows the player's gold or diamonds as a button that opens the shop. While enabled it listens to
 * the matching change event in the player's profile, and every path to the label goes through one
 * refresh method. Diamonds are also compared each frame with the last amount shown, to catch
 * changes that raise no event.
 */
#include "ui/kit/CurrencyCounter.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

CurrencyCounter* CurrencyCounter::build(const char* name, Transform* parent, CurrencyType type, float width)
{
    Button* b = UIKit::button(name, parent, 0, UIKit::WHITE);
    auto* img = static_cast<Image*>(b->targetGraphic());
    img->setSprite(UIKit::sprite("hud_box"));
    UIKit::place(*b, {0.5f, 0.5f}, {0.0f, 0.0f}, {width, 64.0f});
    Image* icon = UIKit::picture("Icon", &b->transform(), type == GOLD ? "icon_gold" : "icon_diamond");
    UIKit::place(*icon, {0.0f, 0.5f}, {8.0f, 0.0f}, {50.0f, 50.0f});
    Text* t = UIKit::label("TxtCount", &b->transform(), 0, 34, UIKit::WHITE);
    UIKit::place(*t, {1.0f, 0.5f}, {-10.0f, 0.0f}, {width - 70.0f, 56.0f});
    t->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    auto* counter = b->gameObject().addComponent<CurrencyCounter>();
    counter->_type = type;
    counter->_txtCount = t;
    b->onClick().subscribe(*counter, [counter] { counter->onClick(); });
    return counter;
}

void CurrencyCounter::onEnable()
{
    PlayerInfo& p = PlayerInfo::Instance();
    auto& delegate = _type == GOLD ? p.goldDelegate : p.diamondDelegate;
    _handle = delegate.subscribe(*this, [this](int n) { refreshCount(n); });
    _displayDiamond = p.diamond();
    // The event reports later changes only, so the current amount is fetched here; it may have
    // changed while the counter was disabled.
    refreshCount(_type == GOLD ? p.gold() : p.diamond());
}

void CurrencyCounter::onDisable()
{
    if (_handle) {
        PlayerInfo& p = PlayerInfo::Instance();
        (_type == GOLD ? p.goldDelegate : p.diamondDelegate).unsubscribe(_handle);
    }
    // Zero marks that there is no subscription, which makes a repeated disable harmless.
    _handle = 0;
}

void CurrencyCounter::refreshCount(int count)
{
    // Remembering the amount here keeps update() from refreshing again for a change the event
    // already delivered.
    if (_type == DIAMOND)
        _displayDiamond = count;
    if (_txtCount)
        _txtCount->setText(UIKit::number(count));
}

void CurrencyCounter::update()
{
    if (_type != DIAMOND)
        return;
    // Some diamond changes tell nobody (the advert reward): the counter looks for itself.
    const int now = PlayerInfo::Instance().diamond();
    // Compared first, so the label is rewritten and the log line written only when the amount
    // differs.
    if (now != _displayDiamond) {
        refreshCount(now);
        Log::info("refreshed diamond : ", now);
    }
}

void CurrencyCounter::onClick()
{
    // Both currencies open the same popup; the second argument tells it which counter was pressed,
    // 1 for gold and 0 for diamonds.
    UIManager::Instance().showPopup(UIScreens::POPUP_SHOP, _type == GOLD ? 1 : 0, true);
}
