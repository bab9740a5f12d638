/*
 * Builds the popup that announces a level's goal and limit, and freezes the game while it is up.
 * build() lays out the widgets for every kind of level at once; onEnable() then picks the ones
 * that fit the loaded level, fills their texts and stops time. update() pulses the prompt until a
 * touch closes the popup. onDisable() restarts time and, after a close that went through
 * closeWithoutSound(), plays the start sound and may open the tutorial.
 */
#include "ui/popups/UIMissionPopup.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/SoundManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMissions.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/popups/UITutorialPopup.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// An icon with a line of text beside it, the pair centred on `x` of the limits row.
Text* iconLine(const char* name, Transform* parent, const char* icon, float x, GameObject** holder)
{
    // Returns the label, for its text, and passes the surrounding box out through `holder`, so
    // that icon and text can be shown or hidden together.
    GameObject* box = UIKit::object(name, parent);
    ui::place(*box, {0.5f, 1.0f}, {x, -396.0f}, {268.0f, 80.0f});
    Image* pic = UIKit::picture("Icon", &box->transform(), icon);
    UIKit::place(*pic, {0.0f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
    Text* t = UIKit::label("Txt", &box->transform(), 0, 36, UIKit::INK);
    UIKit::place(*t, {1.0f, 0.5f}, {0.0f, 0.0f}, {196.0f, 76.0f});
    t->setShrinkToFit(true);
    t->setAlignment(Text::Anchor::MIDDLE_LEFT);
    *holder = box;
    return t;
}

// The endless sign after an icon: no limit of that kind on this level.
GameObject* endless(const char* name, Transform* parent, const char* icon, float x)
{
    // Same box and icon placement as iconLine(), but its contents are fixed, so the caller needs
    // just the box to switch it.
    GameObject* box = UIKit::object(name, parent);
    ui::place(*box, {0.5f, 1.0f}, {x, -396.0f}, {268.0f, 80.0f});
    Image* pic = UIKit::picture("Icon", &box->transform(), icon);
    UIKit::place(*pic, {0.0f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
    Image* sign = UIKit::picture("Infinity", &box->transform(), "icon_infinity", UIKit::ACCENT);
    UIKit::place(*sign, {0.0f, 0.5f}, {76.0f, 0.0f}, {64.0f, 64.0f});
    Text* t = UIKit::label("Txt", &box->transform(), TextId::MISSION_NO_LIMIT, 26, UIKit::GREY);
    UIKit::place(*t, {1.0f, 0.5f}, {0.0f, 0.0f}, {120.0f, 70.0f});
    t->setShrinkToFit(true);
    t->setAlignment(Text::Anchor::MIDDLE_LEFT);
    return box;
}

} // namespace

GameObject* UIMissionPopup::build()
{
    // No dim is asked for because the full-screen button below brings its own: black at 0.55
    // alpha.
    auto* view = open<UIMissionPopup>(UIScreens::POPUP_MISSION, {.dim = NO_DIM});
    GameObject* root = &view->gameObject();

    // The whole popup is the button: a touch anywhere starts the level.
    Button* start = ui::createButton("BtnMission", &root->transform(), {}, {0.0f, 0.0f, 0.0f, 0.55f});
    ui::stretch(start->gameObject());
    start->onClick().subscribe(*view, [view] { view->close(); });

    Image* panel = view->panel({0.0f, 60.0f}, {600.0f, 500.0f});
    view->_imgPanel = panel;
    Transform* body = &panel->transform();
    Image* ribbon = UIKit::frame("Ribbon", body, "ribbon");
    UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {520.0f, 120.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::MISSION_TITLE, 50, UIKit::WHITE);
    ui::stretch(title->gameObject());

    Text* stage = UIKit::label("TxtStage", body, 0, 64, UIKit::ACCENT);
    UIKit::place(*stage, {0.5f, 1.0f}, {0.0f, -96.0f}, {520.0f, 90.0f});
    view->_txtStage = stage;
    Image* hard = UIKit::frame("ImgHard", body, "button", UIKit::RED);
    UIKit::place(*hard, {1.0f, 1.0f}, {6.0f, -66.0f}, {150.0f, 64.0f});
    Text* hardText = UIKit::label("Txt", &hard->transform(), TextId::STAGE_HARD, 34, UIKit::WHITE);
    ui::stretch(hardText->gameObject());
    view->_imgHard = hard;

    // The goal, on a band of its own.
    Image* band = UIKit::frame("GoalRow", body, "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
    UIKit::place(*band, {0.5f, 1.0f}, {0.0f, -206.0f}, {544.0f, 150.0f});
    Image* target = UIKit::picture("IconTarget", &band->transform(), "icon_target");
    UIKit::place(*target, {0.0f, 0.5f}, {20.0f, 0.0f}, {90.0f, 90.0f});
    Text* point = UIKit::label("TxtPoint", &band->transform(), 0, 36, UIKit::INK);
    UIKit::place(*point, {1.0f, 0.5f}, {-12.0f, 0.0f}, {414.0f, 136.0f});
    view->_txtPoint = point;

    // The limits: balls or time, and the endless sign of the other.
    GameObject* holder = nullptr;
    // Both limit rows sit at x = -136 and both endless signs at 140, so onEnable() must show one
    // of each pair. `holder` is reused, which is why it is stored in the view before the next call
    // overwrites it.
    view->_txtBall = iconLine("BallLimit", body, "icon_ball", -136.0f, &holder);
    view->_iconBall = holder;
    view->_txtTime = iconLine("TimeLimit", body, "icon_clock", -136.0f, &holder);
    view->_iconTime = holder;
    view->_imgBallInfinity = endless("BallInfinity", body, "icon_ball", 140.0f);
    view->_imgTimeInfinity = endless("TimeInfinity", body, "icon_clock", 140.0f);

    // Below the panel, over the dimmed game, where a thumb rests.
    Text* press = UIKit::label("TxtPressAnyKey", body, TextId::PRESS_ANY_KEY, 44, UIKit::WHITE);
    UIKit::place(*press, {0.5f, 0.0f}, {40.0f, -130.0f}, {460.0f, 80.0f});
    press->setShrinkToFit(true);
    view->_pressAnyKey = press;
    Image* hand = UIKit::picture("IconHand", body, "icon_hand");
    UIKit::place(*hand, {0.5f, 0.0f}, {-205.0f, -136.0f}, {84.0f, 84.0f});

    view->_soundMissionStart = SoundManager::clip("Sound/MissionStart");
    view->_soundMissionStartHard = SoundManager::clip("Sound/MissionStartHard");
    view->_soundGameStart = SoundManager::clip("Sound/GameStart");
    return root;
}

// CAN keeps the knock-all row and FRUITS has its own; a type that is neither falls to the score
// row. The chosen text is a pattern that receives `targets` as its number.
std::string UIMissionPopup::goalText(int gameType, int targets)
{
    int row = TextId::MISSION_KNOCK_ALL;
    if (gameType == GameManager::FRUITS)
        row = TextId::MISSION_FRUITS;
    else if (gameType != GameManager::CAN)
        row = TextId::MISSION_SCORE;
    return UIKit::format(XmlLocalization::GetValue(row), UIKit::number(targets));
}

float UIMissionPopup::fadeAlpha(bool rising, float t)
{
    const float target = rising ? PRESSKEY_FADE_MAX : PRESSKEY_FADE_MIN;
    const float from = rising ? PRESSKEY_FADE_MIN : PRESSKEY_FADE_MAX;
    // Clamping holds the result between the two limits even when a slow frame carries t past 1.
    // Falling at t = 0.5 gives 1.0 - 0.7 * 0.5 = 0.65; rising at t = 0.25 gives 0.3 + 0.7 * 0.25 =
    // 0.475.
    return from + (target - from) * std::clamp(t, 0.0f, 1.0f);
}

// Refreshes everything that depends on the level, since the same widgets may be shown again for
// another one. A missing LevelLoader counts as not hard and without a custom name; a missing Game
// counts as ball-limited with 0 targets and a limit of 0.
void UIMissionPopup::onEnable()
{
    _isClosing = false;
    const int level = PlayerInfo::Instance().level;
    LevelLoader* map = LevelLoader::Instance();
    Game* game = Game::Instance();
    const bool hard = map && map->isHardmode(level);
    SoundManager::PlaySound(hard ? _soundMissionStartHard : _soundMissionStart);
    UIKit::setShown(_imgHard.get(), hard);
    // A custom name from the loader replaces the whole "level N" line, number included.
    if (_txtStage)
        _txtStage->setText(map && !map->customName().empty()
                               ? map->customName()
                               : UIKit::format(XmlLocalization::GetValue(TextId::HUD_LEVEL), UIKit::number(level)));
    if (_txtPoint)
        _txtPoint->setText(goalText(GameManager::Instance().gameType, game ? game->getTargetCount() : 0));

    // Unlimited balls mean the level is limited by time. The two cases exclude each other, so this
    // one flag drives all four boxes.
    const bool timed = game && game->isInfinityBall;
    // One number serves both kinds of limit. It is written into both labels, and the hidden box
    // keeps the unfitting one out of sight.
    const std::string limit = UIKit::number(game ? game->limit() : 0);
    UIKit::setShown(_iconBall.get(), !timed);
    UIKit::setShown(_iconTime.get(), timed);
    UIKit::setShown(_imgBallInfinity.get(), timed);
    UIKit::setShown(_imgTimeInfinity.get(), !timed);
    if (_txtBall)
        _txtBall->setText(UIKit::format(XmlLocalization::GetValue(TextId::MISSION_BALL_LIMIT), limit));
    if (_txtTime)
        _txtTime->setText(UIKit::format(XmlLocalization::GetValue(TextId::MISSION_TIME_LIMIT), limit));

    // The pulse starts at full alpha with _isPingpong false, meaning the first fade goes down.
    _duration = 0.0f;
    _isPingpong = false;
    if (_pressAnyKey)
        _pressAnyKey->setColor({1.0f, 1.0f, 1.0f, PRESSKEY_FADE_MAX});
    // Must be paired with the reset in onDisable(), or the game would stay frozen after the popup.
    Time::setTimeScale(0.0f);
}

void UIMissionPopup::update()
{
    // The game stands still behind the popup; the prompt keeps pulsing on real time.
    _duration += Time::unscaledDeltaTime();
    const float t = _duration / PRESSKEY_FADE_DURATION;
    float alpha = fadeAlpha(_isPingpong, t);
    // At the end of a fade the exact end value is used, the direction flips and the clock restarts
    // from 0. With a fade of 2 seconds, a full pulse down and up takes about 4.
    if (t >= 1.0f) {
        alpha = _isPingpong ? PRESSKEY_FADE_MAX : PRESSKEY_FADE_MIN;
        _isPingpong = !_isPingpong;
        _duration = 0.0f;
    }
    if (_pressAnyKey)
        _pressAnyKey->setColor({1.0f, 1.0f, 1.0f, alpha});
}

void UIMissionPopup::closeWithoutSound()
{
    // Set before the base class closes the popup, because onDisable() reads the flag to tell this
    // close from a plain switch-off.
    _isClosing = true;
    UIScreen::closeWithoutSound();
}

void UIMissionPopup::onDisable()
{
    // Comes before the early return, so time runs again however the popup was switched off.
    Time::setTimeScale(1.0f);
    stopAllRoutines();
    if (!_isClosing)
        return;
    // Used up here, so that one close leads to at most one start sound and one tutorial.
    _isClosing = false;
    SoundManager::PlaySound(_soundGameStart);
    if (UITutorialPopup::hasLesson(PlayerInfo::Instance().level))
        UIManager::Instance().showPopup(UIScreens::POPUP_TUTORIAL, 0, true);
}

namespace {
// Created during static initialization. It pairs the popup's id with build() and passes the
// function itself, so no popup is built at this point.
const PopupTemplate registered{UIScreens::POPUP_MISSION, UIMissionPopup::build};
}
