/*
 * Offers a challenge run: the rules, the best score so far, and buttons to start or close. build()
 * makes the fixed parts once, onEnable() fills in the best score at each opening, and the start
 * button goes through startChallenge(), which closes the popup and leaves the rest to UIGameFlow.
 */
#include "ui/popups/UIChallengePopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMissions.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* UIChallengePopup::build()
{
    auto* view = open<UIChallengePopup>(UIScreens::POPUP_CHALLENGE);
    GameObject* root = &view->gameObject();

    Image* panel = view->panel({0.0f, 20.0f}, {600.0f, 640.0f});
    view->_imgPanel = panel;
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("Ribbon", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {540.0f, 120.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::CHALLENGE_TITLE, 46, UIKit::WHITE);
    ui::stretch(title->gameObject());

    Image* can = UIKit::picture("IconCan", body, "icon_can");
    UIKit::place(*can, {0.5f, 1.0f}, {-180.0f, -96.0f}, {110.0f, 110.0f});
    Image* trophy = UIKit::picture("IconTrophy", body, "icon_trophy");
    UIKit::place(*trophy, {0.5f, 1.0f}, {180.0f, -96.0f}, {110.0f, 110.0f});
    // Measured from the panel's top, the rules take 216..366, the best-score row 384..474, and the
    // buttons start at 496 (640 - 144). The rules shrink to fit, since growing would run them into
    // the row.
    Text* rules = UIKit::label("TxtRules", body, TextId::CHALLENGE_RULES, 32, UIKit::INK);
    UIKit::place(*rules, {0.5f, 1.0f}, {0.0f, -216.0f}, {530.0f, 150.0f});
    rules->setShrinkToFit(true);

    Image* bar = UIKit::frame("BestRow", body, "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
    UIKit::place(*bar, {0.5f, 1.0f}, {0.0f, -384.0f}, {500.0f, 90.0f});
    Image* crown = UIKit::picture("IconCrown", &bar->transform(), "icon_crown");
    UIKit::place(*crown, {0.0f, 0.5f}, {18.0f, 0.0f}, {60.0f, 60.0f});
    Text* caption = UIKit::label("Caption", &bar->transform(), TextId::HUD_BEST, 34, UIKit::INK);
    UIKit::place(*caption, {0.0f, 0.5f}, {92.0f, 0.0f}, {200.0f, 70.0f});
    caption->setAlignment(Text::Anchor::MIDDLE_LEFT);
    // Pinned 24 inside the row's right end and right-aligned, so a longer score grows to the left.
    Text* best = UIKit::label("TxtBestScore", &bar->transform(), 0, 48, UIKit::ACCENT);
    UIKit::place(*best, {1.0f, 0.5f}, {-24.0f, 0.0f}, {200.0f, 76.0f});
    best->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    view->_txtBestScore = best;

    // The two buttons differ in width, hence the uneven offsets: start covers -270..30 and close
    // 70..270, which leaves 30 to the panel's edge on both sides.
    Button* start = UIKit::button("BtnStartChallenge", body, TextId::CHALLENGE_START, UIKit::GREEN);
    UIKit::place(*start, {0.5f, 0.0f}, {-120.0f, 40.0f}, {300.0f, 104.0f});
    start->onClick().subscribe(*view, [view] { view->startChallenge(); });
    Button* back = UIKit::button("BtnClose", body, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*back, {0.5f, 0.0f}, {170.0f, 40.0f}, {200.0f, 104.0f});
    back->onClick().subscribe(*view, [view] { view->close(); });
    return root;
}

// Read at each enabling rather than in build(), so a record set since the last opening is shown.
void UIChallengePopup::onEnable()
{
    if (_txtBestScore)
        _txtBestScore->setText(UIKit::number(PlayerInfo::Instance().challengeBestScore()));
}

// The UIGameFlow qualifier matters: without it the call would find this method again and recurse.
void UIChallengePopup::startChallenge()
{
    close();
    UIGameFlow::startChallenge();
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_CHALLENGE, UIChallengePopup::build};
}
