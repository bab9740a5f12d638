/*
 * Builds the full-screen consent view shown at start-up and handles its answers. The view
 * registers itself with UIManager in start(), then waits for input. Agreeing is recorded through
 * GdprManager and leads on to the scene IntroSequence chooses, the details button leaves the view
 * as it is, and declining or the back key quits.
 */
#include "ui/startup/GdprScene.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "services/Def.h"
#include "services/GdprManager.h"
#include "ui/startup/IntroSequence.h"
#include "ui/kit/PopupParts.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GdprScene* GdprScene::build(Transform* canvas)
{
    GameObject* root = UIKit::object(Def::SCENE_GDPR, canvas);
    ui::stretch(*root);
    root->transform().setAsFirstSibling();
    auto* view = root->addComponent<GdprScene>();
    view->setSoundButton(BUTTON_SOUND);
    PopupParts::backdrop(&root->transform());
    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    UIKit::place(*panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {660.0f, 900.0f});
    Image* shield = UIKit::picture("Icon", &panel->transform(), "icon_shield");
    UIKit::place(*shield, {0.5f, 1.0f}, {0.0f, -60.0f}, {110.0f, 110.0f});
    Text* title = UIKit::label("TxtTitle", &panel->transform(), TextId::CONSENT_TITLE, 48, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -170.0f}, {600.0f, 80.0f});
    // One line, smaller where the language's words are long ("Ваша конфиденциальность").
    title->setWrap(false);
    title->setShrinkToFit(true);
    Text* body = UIKit::label("TxtBody", &panel->transform(), TextId::CONSENT_BODY, 32, UIKit::INK);
    // Wrapping comes with shrinking because the box has a fixed height. This box is 150 high and
    // the next text, 140 high, is placed 160 further down, so longer lines have to get smaller
    // rather than run into it.
    body->setWrap(true);
    body->setShrinkToFit(true);
    UIKit::place(*body, {0.5f, 1.0f}, {0.0f, -270.0f}, {580.0f, 150.0f});
    Text* later = UIKit::label("TxtLater", &panel->transform(), TextId::CONSENT_CHANGE_LATER, 26, UIKit::GREY);
    later->setWrap(true);
    later->setShrinkToFit(true);
    UIKit::place(*later, {0.5f, 1.0f}, {0.0f, -430.0f}, {580.0f, 140.0f});
    Button* detail = UIKit::button("BtnDetail", &panel->transform(), TextId::CONSENT_DETAILS, UIKit::BLUE);
    UIKit::place(*detail, {0.5f, 0.0f}, {0.0f, 200.0f}, {300.0f, 80.0f});
    detail->onClick().subscribe(*view, [view] { view->viewDetail(); });
    // With centres 280 apart and a width of 260 each, the two answers leave a gap of 20 and reach
    // 270 to either side, inside the panel's half width of 330.
    Button* agree = UIKit::button("BtnAgree", &panel->transform(), TextId::CONSENT_AGREE, UIKit::GREEN);
    UIKit::place(*agree, {0.5f, 0.0f}, {140.0f, 90.0f}, {260.0f, 100.0f});
    agree->onClick().subscribe(*view, [view] { view->setAgree(); });
    Button* disagree = UIKit::button("BtnDisagree", &panel->transform(), TextId::CONSENT_DECLINE, UIKit::GREY);
    UIKit::place(*disagree, {0.5f, 0.0f}, {-140.0f, 90.0f}, {260.0f, 100.0f});
    disagree->onClick().subscribe(*view, [view] { view->setDisagree(); });
    return view;
}

void GdprScene::start() { UIManager::Instance().registScreen(Def::SCENE_GDPR, this); }

void GdprScene::setAgree()
{
    click();
    // The answer is recorded before the next scene is asked for. sceneAfterConsent() does not look
    // at the consent state, so the player cannot be sent back here by this call.
    GdprManager::Instance().setAgree();
    IntroSequence::go(IntroSequence::sceneAfterConsent());
}

// Unlike the popup's decline, this passes nothing to GdprManager, so no refusal is recorded.
void GdprScene::setDisagree() { Application::quit(); }

void GdprScene::viewDetail()
{
    click();
    GdprManager::Instance().goDetailView();
}

// Treated like declining: there is no way past this view without an answer.
bool GdprScene::backkey()
{
    Application::quit();
    return true;
}
