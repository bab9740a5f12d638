/*
 * Shows the daily gift and pays it. build() only draws the panel and its OK button; the payment
 * happens in onEnable(), so the button merely closes the popup and the diamonds do not depend on
 * how it is closed.
 */
#include "ui/popups/UIAttendancePopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMenus.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* UIAttendancePopup::build()
{
    auto* view = open<UIAttendancePopup>(UIScreens::POPUP_ATTENDANCE);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, 40.0f}, {580.0f, 640.0f});
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("Ribbon", body, "ribbon");
    // The ribbon's top edge is 50 above the panel's, so it covers only the panel's top 66.
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {500.0f, 116.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::ATTENDANCE_TITLE, 44, UIKit::WHITE);
    title->setAlignment(Text::Anchor::MIDDLE_CENTER);
    ui::stretch(title->gameObject());

    // Glow and gift share a centre 180 below the top (70 + 110 and 95 + 85); if one is moved or
    // resized, the other has to follow.
    Image* glow = UIKit::picture("Glow", body, "circle", {1.0f, 0.85f, 0.4f, 0.45f});
    UIKit::place(*glow, {0.5f, 1.0f}, {0.0f, -70.0f}, {220.0f, 220.0f});
    Image* gift = UIKit::picture("IconGift", body, "icon_gift");
    UIKit::place(*gift, {0.5f, 1.0f}, {0.0f, -95.0f}, {170.0f, 170.0f});
    Image* dia = UIKit::picture("IconDia", body, "icon_diamond");
    UIKit::place(*dia, {0.5f, 1.0f}, {-60.0f, -290.0f}, {72.0f, 72.0f});
    Text* amount = UIKit::label("TxtAmount", body, 0, 56, UIKit::ACCENT);
    amount->setAlignment(Text::Anchor::MIDDLE_LEFT);
    UIKit::place(*amount, {0.5f, 1.0f}, {50.0f, -290.0f}, {140.0f, 72.0f});
    // Uses the constant that onEnable() pays, so the label and the payment stay equal.
    amount->setText("+" + UIKit::number(GIFT_DIAMONDS));
    Text* thanks = UIKit::label("TxtGift", body, TextId::ATTENDANCE_GIFT, 30, UIKit::INK);
    thanks->setAlignment(Text::Anchor::MIDDLE_CENTER);
    UIKit::place(*thanks, {0.5f, 0.0f}, {0.0f, 156.0f}, {500.0f, 100.0f});

    Button* ok = UIKit::button("BtnAttendanceOk", body, TextId::OK, UIKit::GREEN);
    UIKit::place(*ok, {0.5f, 0.0f}, {0.0f, 36.0f}, {300.0f, 100.0f});
    ok->onClick().subscribe(*view, [view] { view->close(); });
    return root;
}

// No date is checked here, so the opener has to keep it to once a day: 25 diamonds become 35, and
// a second enabling makes them 45.
void UIAttendancePopup::onEnable()
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setDiamond(player.diamond() + GIFT_DIAMONDS);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_ATTENDANCE, UIAttendancePopup::build};
}
