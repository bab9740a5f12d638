/*
 * Builds the consent popup and answers its buttons. The two text pages lie over each other on one
 * panel and are swapped by showing one and hiding the other, while the title and the agree,
 * decline and close buttons belong to the panel and stay on both pages. Answers go to GdprManager
 * first; then the game either moves to the scene IntroSequence chooses or quits.
 */
#include "ui/startup/GdprPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "services/GdprManager.h"
#include "ui/startup/IntroSequence.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* GdprPopup::build()
{
    auto* view = open<GdprPopup>(UIScreens::POPUP_GDPR);
    GameObject* root = &view->gameObject();
    Image* panel = view->panel({0.0f, 0.0f}, {640.0f, 760.0f});
    Text* title = UIKit::label("TxtTitle", &panel->transform(), TextId::CONSENT_TITLE, 46, UIKit::ACCENT);
    // Clear of the close button at the corner; a long title shrinks rather than runs under it.
    UIKit::place(*title, {0.5f, 1.0f}, {-30.0f, -70.0f}, {400.0f, 80.0f});
    title->setShrinkToFit(true);
    Button* close = UIKit::button("BtnClose", &panel->transform(), 0, UIKit::RED, "icon_close");
    UIKit::place(*close, {1.0f, 1.0f}, {-56.0f, -56.0f}, {84.0f, 84.0f});
    close->onClick().subscribe(*view, [view] { view->close(); });

    // Page objects cover the whole panel, so their children are placed as if on the panel itself,
    // and hiding the page object hides its text and button together.
    GameObject* first = UIKit::object("FirstPage", &panel->transform());
    ui::stretch(*first);
    Text* body = UIKit::label("TxtBody", &first->transform(), TextId::CONSENT_BODY, 32, UIKit::INK);
    body->setWrap(true);
    UIKit::place(*body, {0.5f, 1.0f}, {0.0f, -230.0f}, {560.0f, 200.0f});
    Button* more = UIKit::button("BtnMore", &first->transform(), TextId::CONSENT_MORE, UIKit::BLUE);
    UIKit::place(*more, {0.5f, 0.0f}, {0.0f, 220.0f}, {300.0f, 80.0f});
    more->onClick().subscribe(*view, [view] { view->viewSeconePage(); });
    view->_firstPage = first;

    GameObject* second = UIKit::object("SecondPage", &panel->transform());
    ui::stretch(*second);
    Text* later = UIKit::label("TxtLater", &second->transform(), TextId::CONSENT_CHANGE_LATER, 30, UIKit::INK);
    later->setWrap(true);
    UIKit::place(*later, {0.5f, 1.0f}, {0.0f, -230.0f}, {560.0f, 200.0f});
    Button* detail = UIKit::button("BtnDetail", &second->transform(), TextId::CONSENT_DETAILS, UIKit::BLUE);
    UIKit::place(*detail, {0.5f, 0.0f}, {0.0f, 220.0f}, {300.0f, 80.0f});
    detail->onClick().subscribe(*view, [view] { view->viewDetail(); });
    view->_secondPage = second;

    // The two answers sit side by side: centres at 140 and -140 with a width of 250 give spans of
    // 15 to 265 and -265 to -15, a gap of 30.
    Button* agree = UIKit::button("BtnAgree", &panel->transform(), TextId::CONSENT_AGREE, UIKit::GREEN);
    UIKit::place(*agree, {0.5f, 0.0f}, {140.0f, 90.0f}, {250.0f, 100.0f});
    agree->onClick().subscribe(*view, [view] { view->setAgree(); });
    Button* disagree = UIKit::button("BtnDisagree", &panel->transform(), TextId::CONSENT_DECLINE, UIKit::GREY);
    UIKit::place(*disagree, {0.5f, 0.0f}, {-140.0f, 90.0f}, {250.0f, 100.0f});
    disagree->onClick().subscribe(*view, [view] { view->setDisagree(); });
    return root;
}

// build() leaves both pages as created, so this is what keeps them from showing together. It also
// brings a popup left on its second page back to the first when it is enabled again.
void GdprPopup::onEnable()
{
    UIKit::setShown(_firstPage.get(), true);
    UIKit::setShown(_secondPage.get(), false);
}

void GdprPopup::setAgree()
{
    click();
    GdprManager::Instance().setAgree();
    // The terms and the consent test are passed over here: a returning player gets the promotion
    // if it has something to show, otherwise the game scene. Asking spends the promotion's view
    // chance.
    IntroSequence::go(IntroSequence::sceneAfterConsent());
}

void GdprPopup::setDisagree()
{
    // The refusal is recorded before the game is told to quit.
    GdprManager::Instance().setDisAgree();
    click();
    Application::quit();
}

void GdprPopup::viewDetail()
{
    click();
    GdprManager::Instance().goDetailView();
}

// One way: nothing on the second page leads back, and the first returns with the next onEnable().
void GdprPopup::viewSeconePage()
{
    click();
    UIKit::setShown(_firstPage.get(), false);
    UIKit::setShown(_secondPage.get(), true);
}

namespace {
// Built during static initialisation, this object ties the popup's id to its builder without a
// call from elsewhere.
const PopupTemplate registered{UIScreens::POPUP_GDPR, GdprPopup::build};
}
