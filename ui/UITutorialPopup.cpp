/*
 * Builds and runs the tutorial popup for two levels. onEnable() picks a coroutine by the player's
 * level: the throw lesson repeats a hand swipe until the popup goes, the power lesson plays a
 * timed script that throws two balls and then closes the popup. Both move the hand through
 * swipeHand(), while update() separately pulses the card. The level must be set in PlayerInfo
 * before the popup is activated.
 */
#include "ui/UITutorialPopup.h"

#include <algorithm>

#include "core/BallManager.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "ui/TextId.h"
#include "ui/TextIdMissions.h"
#include "ui/UIKit.h"
#include "ui/UIManager.h"
#include "ui/XmlLocalization.h"

using namespace engine;

namespace {

// Where the power lesson's two balls land: a soft one short of the targets, a hard one at them.
constexpr glm::vec3 SLOW_TARGET{-0.7f, 0.9f, 12.1f};
constexpr glm::vec3 FAST_TARGET{-0.7f, 0.7f, 12.1f};
constexpr int SLOW_BALL = 2, FAST_BALL = 3;

} // namespace

GameObject* UITutorialPopup::build()
{
    GameObject* root = UIKit::object(UIScreens::POPUP_TUTORIAL, nullptr);
    ui::stretch(*root);
    auto* view = root->addComponent<UITutorialPopup>();
    // closeWithoutSound() reads this flag; without it the lesson would close a screen instead of a
    // popup.
    view->setIsPopup(true);

    // Shown only while the rack throws by itself, so no finger gets in its way.
    Image* bg = UIKit::dim(&root->transform(), 0.35f);
    view->_bg = &bg->gameObject();

    // Nothing else here takes a press: on level 1 the swipe must reach the rack.
    Image* card = UIKit::frame("ImgTutorial", &root->transform(), "panel");
    UIKit::place(*card, {0.5f, 1.0f}, {0.0f, -170.0f}, {620.0f, 230.0f});
    view->_imgTutorial = card;
    Text* lesson = UIKit::label("TxtTutorial", &card->transform(), 0, 40, UIKit::INK);
    UIKit::place(*lesson, {0.5f, 1.0f}, {0.0f, -24.0f}, {560.0f, 120.0f});
    view->_txtTutorial = lesson;
    Text* step = UIKit::label("TxtStep", &card->transform(), 0, 34, UIKit::ACCENT);
    UIKit::place(*step, {0.5f, 0.0f}, {0.0f, 22.0f}, {560.0f, 60.0f});
    view->_txtStep = step;

    Image* hand = UIKit::picture("ImgHand", &root->transform(), "icon_hand");
    UIKit::place(*hand, {0.5f, 0.0f}, {THROW_HAND_FROM.x, THROW_HAND_FROM.y}, {130.0f, 130.0f});
    view->_imgHand = hand;
    return root;
}

// A lesson shows until its level has been cleared: with clearLevel() one below the level it does,
// once they are equal a replay does not.
bool UITutorialPopup::hasLesson(int level)
{
    if (level != THROW_LESSON_LEVEL && level != POWER_LESSON_LEVEL)
        return false;
    return PlayerInfo::Instance().clearLevel() < level;
}

void UITutorialPopup::onEnable()
{
    // The manager reuses the view, so what an earlier showing left visible is hidden before a
    // lesson starts.
    UIKit::setShown(_imgHand.get(), false);
    UIKit::setShown(_bg.get(), false);
    duration = 0.0f;
    const int level = PlayerInfo::Instance().level;
    // Row 0 stands for no text and empties the label.
    auto say = [](Text* t, int row) {
        if (t)
            t->setText(row ? XmlLocalization::GetValue(row) : std::string());
    };
    if (level == THROW_LESSON_LEVEL) {
        say(_txtTutorial.get(), TextId::TUTORIAL_SWIPE);
        say(_txtStep.get(), 0);
        startRoutine(throwLesson());
    } else if (level == POWER_LESSON_LEVEL) {
        say(_txtTutorial.get(), TextId::TUTORIAL_POWER);
        say(_txtStep.get(), 0);
        startRoutine(powerLesson());
    } else {
        // The screen manager pushes a popup after it became active: close once it stands in front.
        startRoutine(closeNextFrame());
    }
}

void UITutorialPopup::update()
{
    duration += Time::deltaTime();
    // Clamped so that a long frame cannot carry the scale past its end. Halfway through
    // SCALE_DURATION t is 0.5 and the card is midway between the two sizes; at the end the
    // direction flips.
    const float t = std::clamp(duration / SCALE_DURATION, 0.0f, 1.0f);
    const glm::vec3 from = _isPingPong ? _minScale : _maxScale;
    const glm::vec3 to = _isPingPong ? _maxScale : _minScale;
    if (_imgTutorial)
        _imgTutorial->transform().setLocalScale(from + (to - from) * t);
    if (duration >= SCALE_DURATION) {
        duration = 0.0f;
        _isPingPong = !_isPingPong;
    }
}

// Neither answer closes the popup. In the throw lesson false passes the key on to the screen
// below; otherwise true swallows it.
bool UITutorialPopup::backkey() { return PlayerInfo::Instance().level != THROW_LESSON_LEVEL; }

void UITutorialPopup::placeHand(glm::vec2 at)
{
    if (_imgHand)
        _imgHand->getComponent<RectTransform>()->setAnchoredPosition(at);
}

void UITutorialPopup::finish()
{
    // closeWithoutSound() closes whichever popup is in front, so the check keeps a lesson from
    // closing another one.
    if (UIManager::Instance().topPopup() == this)
        closeWithoutSound();
}

// Called straight from onEnable(), finish() would not yet find this popup on top and would do
// nothing.
Routine UITutorialPopup::closeNextFrame()
{
    co_await nextFrame();
    finish();
}

Routine UITutorialPopup::throwLesson()
{
    UIKit::setShown(_imgHand.get(), true);
    // Until the first throw closes the popups.
    for (;;)
        co_await swipeHand(THROW_HAND_FROM, THROW_HAND_TO, SWEEP_SECONDS);
}

Routine UITutorialPopup::swipeHand(glm::vec2 from, glm::vec2 to, float seconds)
{
    placeHand(from);
    // Ends exactly on to, even when the last frame overshoots: with 0.5 seconds and frames of 0.2,
    // the fractions are 0.4, 0.8 and then 1 instead of 1.2.
    for (float t = 0.0f; t < seconds;) {
        co_await nextFrame();
        t += Time::deltaTime();
        placeHand(from + (to - from) * std::min(t / seconds, 1.0f));
    }
}

Routine UITutorialPopup::powerLesson()
{
    // The shade belongs to this lesson alone; onEnable() hides it for the others.
    UIKit::setShown(_bg.get(), true);
    co_await waitSeconds(2.0);

    if (_txtStep)
        _txtStep->setText(XmlLocalization::GetValue(TextId::TUTORIAL_SLOW));
    placeHand(POWER_HAND_FROM);
    UIKit::setShown(_imgHand.get(), true);
    co_await waitSeconds(0.5);
    co_await swipeHand(POWER_HAND_FROM, POWER_HAND_TO, SWEEP_SECONDS);
    UIKit::setShown(_imgHand.get(), false);
    // Without a ball manager the throw is skipped and the script goes on.
    if (BallManager* balls = BallManager::Instance())
        balls->shootBall(SLOW_TARGET, SLOW_BALL, 1);

    // Leaves the first ball time to fly before the text changes.
    co_await waitSeconds(2.5);
    if (_txtStep)
        _txtStep->setText(XmlLocalization::GetValue(TextId::TUTORIAL_FAST));
    // The first swipe left the hand at its end point, so it is moved back before it is shown.
    placeHand(POWER_HAND_FROM);
    UIKit::setShown(_imgHand.get(), true);
    co_await waitSeconds(0.5);
    // Same path as the first swipe with its own duration, so only the speed of the hand differs.
    co_await swipeHand(POWER_HAND_FROM, POWER_HAND_TO, FAST_SWIPE_SECONDS);
    UIKit::setShown(_imgHand.get(), false);
    if (BallManager* balls = BallManager::Instance())
        balls->shootBall(FAST_TARGET, FAST_BALL, 5);
    finish();
}
