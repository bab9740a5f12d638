/*
 * Builds the time-up notice: a red ribbon in the middle of the screen with a clock and a one-line
 * caption, opened without dimming or the popup sound. When the notice has run its time, timedOut()
 * asks for the turn notice. The constant at the end ties build() to POPUP_TIMEUP.
 */
#include "ui/popups/TimeoverPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* TimeoverPopup::build()
{
    auto* view = open<TimeoverPopup>(UIScreens::POPUP_TIMEUP, {.dim = NO_DIM, .sound = false});
    GameObject* root = &view->gameObject();
    Image* ribbon = UIKit::frame("ImgTimeover", &root->transform(), "ribbon", UIKit::RED);
    UIKit::place(*ribbon, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 150.0f});
    Image* clock = UIKit::picture("IconClock", &ribbon->transform(), "icon_clock");
    UIKit::place(*clock, {0.0f, 0.5f}, {80.0f, 0.0f}, {96.0f, 96.0f});
    // Centred 85 right of the ribbon's middle (310), the caption spans 190..600 and clears the
    // clock by 14.
    Text* caption = UIKit::label("Label", &ribbon->transform(), TextId::MATCH_TIME_OVER, 60, UIKit::WHITE);
    // Right of the clock (80..176 of the ribbon's 620), on one line that shrinks to fit.
    UIKit::place(*caption, {0.5f, 0.5f}, {85.0f, 0.0f}, {410.0f, 130.0f});
    caption->setWrap(false);
    caption->setShrinkToFit(true);
    return root;
}

void TimeoverPopup::timedOut() { UIManager::Instance().showPopup(UIScreens::POPUP_TURN_ALERT); }

namespace {
const PopupTemplate registered{UIScreens::POPUP_TIMEUP, TimeoverPopup::build};
}
