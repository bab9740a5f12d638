/*
 * Builds a side panel of service buttons and keeps its sign-in label and account line in step with
 * the game's sign-in state. build() creates the hierarchy and binds each button to a method of the
 * view. onEnable() forces one refresh before the panel slides in, then update() polls the state
 * and rewrites the texts only when it has changed. The button methods just send messages or open
 * another popup; they never touch the texts, so a finished sign-in or sign-out shows through a
 * later update().
 */
#include "ui/services/GameServicesPopup.h"

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"
#include "services/Providers.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdServices.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

GameObject* GameServicesPopup::build()
{
    auto* view = open<GameServicesPopup>(UIScreens::POPUP_GAME_SERVICES, {.dim = 0.45f});
    GameObject* root = &view->gameObject();
    // A tap beside the panel closes it, as on the phone.
    auto* outside = view->dimLayer()->gameObject().addComponent<Button>();
    outside->setTargetGraphic(view->dimLayer());
    outside->onClick().subscribe(*view, [view] { view->closePopup(); });

    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    view->sidePanel(panel, Side::LEFT, PANEL_WIDTH);
    Transform* body = &panel->transform();

    Text* title = UIKit::label("Title", body, TextId::SVC_TITLE, 44, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -110.0f}, {400.0f, 70.0f});
    Text* account = UIKit::label("TxtAccount", body, 0, 26, UIKit::INK);
    UIKit::place(*account, {0.5f, 1.0f}, {0.0f, -170.0f}, {400.0f, 50.0f});
    view->_txtAccount = account;

    // A text of 0 marks the entry whose label changes at run time; build() gives that button a
    // label of its own.
    struct Entry {
        const char* name;
        int text;
        const char* icon;
        glm::vec4 color;
        void (GameServicesPopup::*handler)();
    };
    const Entry entries[] = {
        {"BtnMulti", TextId::MENU_MULTI, "icon_online", UIKit::BLUE, &GameServicesPopup::multiplay},
        {"BtnAchievements", TextId::ACHIEVEMENTS, "icon_trophy", UIKit::ACCENT, &GameServicesPopup::showAchievement},
        {"BtnLeaderboards", TextId::LEADERBOARDS, "icon_crown", UIKit::ACCENT, &GameServicesPopup::showLeaderboards},
        {"BtnSignIn", 0, "icon_games", UIKit::GREEN, &GameServicesPopup::signIn},
    };
    // Centres run down from the panel's top edge in steps of 140: -290, -430, -570 and -710. With
    // buttons 110 high this leaves gaps of 30.
    float y = -290.0f;
    for (const Entry& e : entries) {
        Button* b = UIKit::button(e.name, body, e.text, e.color, e.icon);
        UIKit::place(*b, {0.5f, 1.0f}, {0.0f, y}, {380.0f, 110.0f});
        // Copied out of the entry because the click runs long after the local table is gone.
        auto handler = e.handler;
        b->onClick().subscribe(*view, [view, handler] { (view->*handler)(); });
        if (!e.text) {
            Text* t = UIKit::label("Label", &b->transform(), 0, 30, UIKit::WHITE);
            ui::stretch(t->gameObject());
            // Keeps the left 70 units free for the button's icon.
            t->getComponent<RectTransform>()->setOffsetMin({70.0f, 0.0f});
            view->_txtSignin = t;
        }
        y -= 140.0f;
    }
    Button* close = UIKit::button("BtnClose", body, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 90.0f}, {260.0f, 90.0f});
    close->onClick().subscribe(*view, [view] { view->closePopup(); });
    return root;
}

void GameServicesPopup::onEnable()
{
    // -1 equals neither 0 nor 1, so the update() below cannot return early and the texts are
    // written anew at each opening.
    _shownSignin = -1;
    update();
    slideIn();
}

void GameServicesPopup::update()
{
    // The sign-in button follows the state: an answer may arrive while the panel is open.
    const bool signedIn = GameManager::Instance().isSignin();
    if (_shownSignin == static_cast<int>(signedIn))
        return;
    _shownSignin = signedIn;
    if (_txtSignin)
        _txtSignin->setText(XmlLocalization::GetValue(signedIn ? TextId::SIGN_OUT : TextId::SIGN_IN));
    if (_txtAccount) {
        // The account is asked for only when signed in. If none comes back, the line falls back to
        // the signed-out text even though the button offers to sign out.
        auto account = signedIn ? Vk::Providers::gameServices().account() : std::nullopt;
        _txtAccount->setText(account ? UIKit::format(XmlLocalization::GetValue(TextId::SVC_SIGNED_IN_AS), account->name)
                                     : XmlLocalization::GetValue(TextId::SVC_SIGNED_OUT));
    }
}

void GameServicesPopup::multiplay()
{
    click();
    UIManager::Instance().showPopup(UIScreens::POPUP_MULTI);
}

void GameServicesPopup::showAchievement()
{
    click();
    // When signed out, the sign-in request carries the number of the wanted message, so the
    // receiver can tell which view was asked for.
    if (GameManager::Instance().isSignin())
        Adapter::Instance().send(MESSAGE::SHOW_ACHIEVEMENTS);
    else
        Adapter::Instance().send(MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_ACHIEVEMENTS));
}

void GameServicesPopup::showLeaderboards()
{
    click();
    if (GameManager::Instance().isSignin())
        Adapter::Instance().send(MESSAGE::SHOW_LEADERBOARDS);
    else
        Adapter::Instance().send(MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_LEADERBOARDS));
}

void GameServicesPopup::signIn()
{
    click();
    if (GameManager::Instance().isSignin())
        Adapter::Instance().send(MESSAGE::SIGNOUT);
    else
        Adapter::Instance().send(MESSAGE::SIGNIN);
}

namespace {
// A namespace-scope object, so the popup's id is tied to build() during static initialisation,
// with no call from elsewhere.
const PopupTemplate registered{UIScreens::POPUP_GAME_SERVICES, GameServicesPopup::build};
}
