/*
 * Presents a cleared stage: its number, the stars earned, the hits and the reward, and at times a
 * prompt asking for a review. build() creates everything switched off, and onEnable() fills it
 * from the game's result. The star pictures animate themselves when switched on, while
 * starSounds() runs alongside with matching waits, so the two timings have to be changed together.
 * UIGameover moves the prompt out of this panel to its own root, but the reference kept here goes
 * on controlling it.
 */
#include "ui/popups/UIGameoverStageClear.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/kit/StampEffect.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace {
// Goes out as the argument of the message that review() sends.
constexpr const char* PACKAGE = "com.tarvolk.lobtoss";
}

UIGameoverStageClear* UIGameoverStageClear::build(Transform* parent)
{
    GameObject* root = UIKit::object("StageClear", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIGameoverStageClear>();

    Image* ribbon = UIKit::frame("Ribbon", &root->transform(), "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {560.0f, 120.0f});
    p->_imgPanel = ribbon;
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::RESULT_CLEAR, 52, UIKit::WHITE);
    ui::stretch(title->gameObject());

    Text* stageCaption = UIKit::label("StageCaption", &root->transform(), TextId::RESULT_STAGE, 34, UIKit::INK);
    UIKit::place(*stageCaption, {0.5f, 1.0f}, {-110.0f, -90.0f}, {200.0f, 60.0f});
    stageCaption->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    Text* stage = UIKit::label("TxtStage", &root->transform(), 0, 56, UIKit::ACCENT);
    UIKit::place(*stage, {0.5f, 1.0f}, {100.0f, -84.0f}, {200.0f, 70.0f});
    stage->setAlignment(Text::Anchor::MIDDLE_LEFT);
    p->_txtStage = stage;

    // Empty slots under the stamped stars show what was missed.
    const float xs[3] = {-170.0f, 0.0f, 170.0f}, ys[3] = {-250.0f, -220.0f, -250.0f};
    // Slot and star share the same place and size, and the star is created second so that it
    // covers its slot.
    for (int i = 0; i < 3; ++i) {
        Image* slot = UIKit::picture("StarSlot" + std::to_string(i), &root->transform(), "star_off");
        UIKit::place(*slot, {0.5f, 1.0f}, {xs[i], ys[i]}, {150.0f, 150.0f});
        Image* star = UIKit::picture("Star" + std::to_string(i), &root->transform(), "star_stamp");
        UIKit::place(*star, {0.5f, 1.0f}, {xs[i], ys[i]}, {150.0f, 150.0f});
        auto* stamp = star->gameObject().addComponent<StampEffect>();
        // Each star stamps itself in as the panel switches it on.
        stamp->_playOnEnable = true;
        // The delays come to 0.2, 0.4 and 0.6 seconds, the same moments at which starSounds()
        // plays. A stamp lasts 0.25, so each one is still finishing when the next begins.
        stamp->_delayTime = 0.2f + 0.2f * static_cast<float>(i);
        stamp->_duration = 0.25f;
        stamp->_BigScale = 2.2f;
        stamp->_easyType = StampEffect::IN;
        // Real time here goes with the real-time waits in starSounds(); if only one of them
        // followed game time, picture and sound could drift apart.
        stamp->_isRealTime = true;
        p->_imgStar[static_cast<std::size_t>(i)] = stamp;
    }

    // Builds one line of icon, caption and value, and returns the value text, the only part that
    // changes later.
    auto row = [&](const char* name, int caption, const char* icon, float y) {
        Image* bar = UIKit::frame(std::string(name) + "Row", &root->transform(), "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
        UIKit::place(*bar, {0.5f, 1.0f}, {0.0f, y}, {500.0f, 84.0f});
        Image* i = UIKit::picture("Icon", &bar->transform(), icon);
        UIKit::place(*i, {0.0f, 0.5f}, {16.0f, 0.0f}, {60.0f, 60.0f});
        Text* c = UIKit::label("Caption", &bar->transform(), caption, 32, UIKit::INK);
        UIKit::place(*c, {0.0f, 0.5f}, {90.0f, 0.0f}, {220.0f, 70.0f});
        c->setAlignment(Text::Anchor::MIDDLE_LEFT);
        Text* v = UIKit::label(name, &bar->transform(), 0, 44, UIKit::ACCENT);
        UIKit::place(*v, {1.0f, 0.5f}, {-20.0f, 0.0f}, {180.0f, 70.0f});
        v->setAlignment(Text::Anchor::MIDDLE_RIGHT);
        return v;
    };
    p->_txtHit = row("TxtHit", TextId::RESULT_HITS, "icon_target", -440.0f);
    p->_txtReward = row("TxtReward", TextId::RESULT_REWARD, "icon_gold", -540.0f);

    // The review prompt lies over the panel, with its own two buttons.
    GameObject* review = UIKit::object("ReviewPopup", &root->transform());
    ui::stretch(*review);
    Image* shade = ui::createImage("Shade", &review->transform(), {0.0f, 0.0f, 0.0f, 0.35f});
    ui::stretch(shade->gameObject());
    Image* box = UIKit::frame("ReviewPanel", &review->transform(), "panel");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {540.0f, 380.0f});
    Text* ask = UIKit::label("TxtReview", &box->transform(), REVIEW_RECOMMEND, 36, UIKit::INK);
    UIKit::place(*ask, {0.5f, 1.0f}, {0.0f, -40.0f}, {480.0f, 180.0f});
    Button* rate = UIKit::button("BtnReview", &box->transform(), TextId::SETTINGS_REVIEW, UIKit::GREEN, "icon_star");
    UIKit::place(*rate, {0.5f, 0.0f}, {-125.0f, 40.0f}, {230.0f, 96.0f});
    rate->onClick().subscribe(*p, [p] { p->review(); });
    Button* later = UIKit::button("BtnReviewClose", &box->transform(), TextId::CLOSE, UIKit::GREY);
    UIKit::place(*later, {0.5f, 0.0f}, {125.0f, 40.0f}, {230.0f, 96.0f});
    later->onClick().subscribe(*p, [p] { p->closeReviewPopup(); });
    // The prompt has its own switch apart from the panel's, so that showing the panel does not
    // bring it up. Only onEnable() does, when the result asks for it.
    review->setActive(false);
    p->_reviewPopup = review;

    p->_soundClear = SoundManager::clip("Sound/Clear");
    p->_soundStar = SoundManager::clip("Sound/Star");
    root->setActive(false);
    return p;
}

void UIGameoverStageClear::onEnable()
{
    Game* game = Game::Instance();
    // Without a game nothing is touched: no sound, no stars, no prompt.
    if (!game)
        return;
    // The game graded the level and the profile recorded it; the panel shows what was earned.
    const GameResult& result = game->result();
    SoundManager::PlaySound(_soundClear);
    _txtStage->setText(UIKit::number(result.level));
    _stars = result.stars;
    for (std::size_t i = 0; i < _imgStar.size(); ++i) {
        StampEffect* star = _imgStar[i].get();
        if (!star)
            continue;
        // With two stars earned, indices 0 and 1 go on and index 2 stays off, leaving its empty
        // slot in view. The cast keeps the comparison between signed values.
        star->gameObject().setActive(static_cast<int>(i) < _stars);
    }
    startRoutine(starSounds(_stars));
    _txtReward->setText("+" + UIKit::number(result.reward));
    _txtHit->setText(UIKit::number(result.hits));
    // The prompt is only ever switched on here. UIGameover::onEnable() hides it before showing
    // this panel, so one left open earlier does not carry over.
    if (result.askReview)
        UIKit::setShown(_reviewPopup.get(), true);
}

Routine UIGameoverStageClear::starSounds(int count)
{
    // Waits out the first star's delay. For three stars the sounds then fall at 0.2, 0.4 and 0.6
    // seconds, and for none the routine ends after this wait without a sound.
    co_await waitSecondsRealtime(0.2);
    for (int i = 0; i < count; ++i) {
        SoundManager::PlaySound(_soundStar);
        co_await waitSecondsRealtime(0.2);
    }
}

void UIGameoverStageClear::review()
{
    UIScreen::click(UIScreen::BUTTON_SOUND);
    PlayerInfo& player = PlayerInfo::Instance();
    // The count is set to zero and saved only when it was above zero, so a repeated press does not
    // write the profile again.
    if (player.reviewVisibleCount() > 0) {
        player.setReviewVisibleCount(0);
        player.save();
    }
    Adapter::Instance().send(MESSAGE::MOREGAMES_GAME, std::string(PACKAGE));
    UIKit::setShown(_reviewPopup.get(), false);
}

// Unlike review(), this leaves the profile's reviewVisibleCount as it is and only hides the
// prompt.
void UIGameoverStageClear::closeReviewPopup()
{
    UIScreen::click(UIScreen::BUTTON_SOUND);
    UIKit::setShown(_reviewPopup.get(), false);
}
