#include "ui/services/GameServicesPopup.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/time/Time.h"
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
    GameObject* root = UIKit::object(UIScreens::POPUP_GAME_SERVICES, nullptr);
    ui::stretch(*root);
    auto* view = root->addComponent<GameServicesPopup>();
    view->setIsPopup(true);
    view->setSoundButton("Sound/Button");
    Image* dim = UIKit::dim(&root->transform(), 0.45f);
    // A tap beside the panel closes it, as on the phone.
    auto* outside = dim->gameObject().addComponent<Button>();
    outside->setTargetGraphic(dim);
    outside->onClick().subscribe(*view, [view] { view->closePopup(); });

    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    auto* rt = panel->getComponent<RectTransform>();
    rt->setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    rt->setPivot({1.0f, 0.5f}); // x = 0 hides it left of the screen, x = its width shows it all
    rt->setSizeDelta({PANEL_WIDTH, 0.0f});
    rt->setAnchoredPosition({0.0f, 0.0f});
    panel->setRaycastTarget(true);
    view->_panel = rt;
    Transform* body = &panel->transform();

    Text* title = UIKit::label("Title", body, TextId::SVC_TITLE, 44, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -110.0f}, {400.0f, 70.0f});
    Text* account = UIKit::label("TxtAccount", body, 0, 26, UIKit::INK);
    UIKit::place(*account, {0.5f, 1.0f}, {0.0f, -170.0f}, {400.0f, 50.0f});
    view->_txtAccount = account;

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
    float y = -290.0f;
    for (const Entry& e : entries) {
        Button* b = UIKit::button(e.name, body, e.text, e.color, e.icon);
        UIKit::place(*b, {0.5f, 1.0f}, {0.0f, y}, {380.0f, 110.0f});
        auto handler = e.handler;
        b->onClick().subscribe(*view, [view, handler] { (view->*handler)(); });
        if (!e.text) {
            Text* t = UIKit::label("Label", &b->transform(), 0, 30, UIKit::WHITE);
            ui::stretch(t->gameObject());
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

void GameServicesPopup::click() { SoundManager::PlaySound(SoundManager::clip(_soundButton.c_str())); }

void GameServicesPopup::onEnable()
{
    if (_panel)
        _panel->setAnchoredPosition({0.0f, 0.0f});
    _closeAble = false;
    _shownSignin = -1;
    update();
    stopRoutine(_slide);
    _slide = startRoutine(slideIn());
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
        auto account = signedIn ? Vk::Providers::gameServices().account() : std::nullopt;
        _txtAccount->setText(account ? UIKit::format(XmlLocalization::GetValue(TextId::SVC_SIGNED_IN_AS), account->name)
                                     : XmlLocalization::GetValue(TextId::SVC_SIGNED_OUT));
    }
}

Routine GameServicesPopup::slideIn()
{
    for (float t = 0.0f;;) {
        const float p = std::min(t / SLIDE_SECONDS, 1.0f);
        if (_panel)
            _panel->setAnchoredPosition({PANEL_WIDTH * p, 0.0f});
        if (p >= 1.0f)
            break;
        co_await endOfFrame();
        t += Time::deltaTime();
    }
    _closeAble = true;
}

Routine GameServicesPopup::slideOut()
{
    for (float t = 0.0f;;) {
        const float p = std::min(t / SLIDE_SECONDS, 1.0f);
        if (_panel)
            _panel->setAnchoredPosition({PANEL_WIDTH * (1.0f - p), 0.0f});
        if (p >= 1.0f)
            break;
        co_await endOfFrame();
        t += Time::deltaTime();
    }
    close();
}

void GameServicesPopup::closePopup()
{
    if (!_closeAble)
        return;
    _closeAble = false;
    stopRoutine(_slide);
    _slide = startRoutine(slideOut());
}

bool GameServicesPopup::backkey()
{
    closePopup();
    return true;
}

void GameServicesPopup::onPointerDown(PointerEventData& e) { _touchBeganX = e.position.x; }

void GameServicesPopup::onDrag(PointerEventData& e)
{
    if (e.position.x - _touchBeganX <= -SWIPE_PIXELS)
        closePopup();
}

void GameServicesPopup::multiplay()
{
    click();
    const std::string multi = std::string(UIManager::POPUP_FOLDER) + "/" + UIScreens::POPUP_MULTI;
    if (Templates::has(multi))
        UIManager::Instance().showPopup(UIScreens::POPUP_MULTI);
    else
        UIToast::show(XmlLocalization::GetValue(TextId::NOT_AVAILABLE_YET));
}

void GameServicesPopup::showAchievement()
{
    click();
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
