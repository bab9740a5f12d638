/*
 * Fills one result panel with the figures of a finished challenge run. build() lays out a ribbon
 * and four rows and keeps a reference to each row's value text. onEnable() writes those texts, so
 * the figures are taken afresh whenever the panel is switched on, and the panel must be off before
 * it can be filled again.
 */
#include "ui/popups/UIGameoverChallenge.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"

using namespace engine;

UIGameoverChallenge* UIGameoverChallenge::build(Transform* parent)
{
    GameObject* root = UIKit::object("Challenge", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIGameoverChallenge>();
    Image* ribbon = UIKit::frame("Ribbon", &root->transform(), "ribbon", UIKit::BLUE);
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {560.0f, 120.0f});
    p->_imgPanel = ribbon;
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::CHALLENGE_TITLE, 48, UIKit::WHITE);
    ui::stretch(title->gameObject());
    // Each row sits 100 below the one before and is 84 high, which leaves a gap of 16. The value
    // text is returned so that the caller can keep it for onEnable().
    auto row = [&](const char* name, int caption, float y) {
        Image* bar = UIKit::frame(std::string(name) + "Row", &root->transform(), "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
        UIKit::place(*bar, {0.5f, 1.0f}, {0.0f, y}, {500.0f, 84.0f});
        Text* c = UIKit::label("Caption", &bar->transform(), caption, 32, UIKit::INK);
        UIKit::place(*c, {0.0f, 0.5f}, {24.0f, 0.0f}, {260.0f, 70.0f});
        c->setAlignment(Text::Anchor::MIDDLE_LEFT);
        Text* v = UIKit::label(name, &bar->transform(), 0, 44, UIKit::ACCENT);
        UIKit::place(*v, {1.0f, 0.5f}, {-20.0f, 0.0f}, {200.0f, 70.0f});
        v->setAlignment(Text::Anchor::MIDDLE_RIGHT);
        return v;
    };
    p->_txtScore = row("TxtScore", TextId::HUD_SCORE, -120.0f);
    p->_txtBestScore = row("TxtBestScore", TextId::HUD_BEST, -220.0f);
    p->_txtHit = row("TxtHit", TextId::RESULT_HITS, -320.0f);
    p->_txtReward = row("TxtReward", TextId::RESULT_REWARD, -420.0f);
    p->_soundChallenge = SoundManager::clip("Sound/Challenge");
    // Left off until UIGameover picks this panel, as switching it on is what runs onEnable() with
    // the result at hand.
    root->setActive(false);
    return p;
}

void UIGameoverChallenge::onEnable()
{
    Game* game = Game::Instance();
    // With no game there is no result to read, so the texts keep what they had and no sound plays.
    if (!game)
        return;
    // The profile has recorded the best score and the gold; the panel shows them.
    const GameResult& result = game->result();
    SoundManager::PlaySound(_soundChallenge);
    _txtScore->setText(UIKit::number(result.score));
    // The best score comes from the profile and not from the run's result, so a record just set
    // shows here as well.
    _txtBestScore->setText(UIKit::number(PlayerInfo::Instance().challengeBestScore()));
    _txtHit->setText(UIKit::number(result.hits));
    _txtReward->setText("+" + UIKit::number(result.reward));
}
