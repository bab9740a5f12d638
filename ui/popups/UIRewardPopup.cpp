/*
 * Shows a diamond reward in a small panel and pays it out. The caller sets `reward` first and then
 * switches the panel's object on, because onEnable() both writes the text and credits the
 * diamonds. close() merely hides the panel again.
 */
#include "ui/popups/UIRewardPopup.h"

#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIScreen.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

UIRewardPopup* UIRewardPopup::build(Transform* parent)
{
    GameObject* root = UIKit::object("RewardPanel", parent);
    ui::stretch(*root);
    UIKit::dim(&root->transform(), 0.5f);
    auto* view = root->addComponent<UIRewardPopup>();
    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    UIKit::place(*panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 420.0f});
    Text* title = UIKit::label("TxtTitle", &panel->transform(), TextId::REWARD_TITLE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -56.0f}, {400.0f, 70.0f});
    Image* icon = UIKit::picture("Icon", &panel->transform(), "icon_diamond");
    UIKit::place(*icon, {0.5f, 1.0f}, {0.0f, -150.0f}, {90.0f, 90.0f});
    Text* text = UIKit::label("TxtReward", &panel->transform(), 0, 30, UIKit::INK);
    // The reward sentence may be longer than the 390-wide box, so it wraps.
    text->setWrap(true);
    UIKit::place(*text, {0.5f, 1.0f}, {0.0f, -240.0f}, {390.0f, 80.0f});
    view->_txtReward = text;
    Button* ok = UIKit::button("BtnRewardClose", &panel->transform(), TextId::OK, UIKit::GREEN);
    UIKit::place(*ok, {0.5f, 0.0f}, {0.0f, 64.0f}, {220.0f, 90.0f});
    ok->onClick().subscribe(*view, [view] { view->close(); });
    // Put away until there is a reward; switching the object on is what triggers the payment.
    root->setActive(false);
    return view;
}

void UIRewardPopup::onEnable()
{
    // The panel is made switched on and put away at once; only a shown reward counts.
    if (reward <= 0)
        return;
    if (_txtReward)
        _txtReward->setText(UIKit::format(XmlLocalization::GetValue(TextId::REWARD_BODY), std::to_string(reward)));
    PlayerInfo& p = PlayerInfo::Instance();
    // The credit happens on showing, not on OK: with 120 diamonds and a reward of 30 the purse
    // holds 150 before the button is touched.
    p.setDiamond(p.diamond() + reward);
}

void UIRewardPopup::close()
{
    UIScreen::click(UIScreen::BUTTON_SOUND);
    // Hiding is enough, as the diamonds were added in onEnable().
    gameObject().setActive(false);
}
