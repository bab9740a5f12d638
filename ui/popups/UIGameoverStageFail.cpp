/*
 * Lays out the panel for a lost level and refreshes it on each showing. build() creates the
 * widgets once and leaves the panel switched off; switching its object on later runs onEnable(),
 * which plays the sound and reads the level from PlayerInfo.
 */
#include "ui/popups/UIGameoverStageFail.h"

#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"

using namespace engine;

UIGameoverStageFail* UIGameoverStageFail::build(Transform* parent)
{
    GameObject* root = UIKit::object("StageFail", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIGameoverStageFail>();
    Image* ribbon = UIKit::frame("Ribbon", &root->transform(), "ribbon", {0.6f, 0.6f, 0.7f, 1.0f});
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {560.0f, 120.0f});
    p->_imgPanel = ribbon;
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::RESULT_FAIL, 52, UIKit::WHITE);
    ui::stretch(title->gameObject());
    // Caption and number read as one line: the right-aligned box, 200 wide and centred on -110,
    // ends at -10, and the left-aligned number box centred on 100 starts at 0.
    Text* caption = UIKit::label("StageCaption", &root->transform(), TextId::RESULT_STAGE, 34, UIKit::INK);
    UIKit::place(*caption, {0.5f, 1.0f}, {-110.0f, -90.0f}, {200.0f, 60.0f});
    caption->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    Text* stage = UIKit::label("TxtStage", &root->transform(), 0, 56, UIKit::ACCENT);
    UIKit::place(*stage, {0.5f, 1.0f}, {100.0f, -84.0f}, {200.0f, 70.0f});
    stage->setAlignment(Text::Anchor::MIDDLE_LEFT);
    p->_txtStage = stage;
    Image* broken = UIKit::picture("ImgFail", &root->transform(), "icon_can", {1.0f, 1.0f, 1.0f, 0.9f});
    UIKit::place(*broken, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 180.0f});
    Text* retry = UIKit::label("TxtRetry", &root->transform(), TextId::RESULT_TRY_AGAIN, 34, UIKit::INK);
    UIKit::place(*retry, {0.5f, 0.0f}, {0.0f, 50.0f}, {540.0f, 120.0f});
    p->_soundStageFail = SoundManager::clip("Sound/StageFail");
    root->setActive(false);
    return p;
}

void UIGameoverStageFail::onEnable()
{
    SoundManager::PlaySound(_soundStageFail);
    // Relies on build() having set _txtStage. That label was made with text id 0, so its text
    // comes from here.
    _txtStage->setText(UIKit::number(PlayerInfo::Instance().level));
}
