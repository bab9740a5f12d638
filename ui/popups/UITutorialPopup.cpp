#include "ui/popups/UITutorialPopup.h"

#include <algorithm>

#include "core/BallManager.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMissions.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// Where the power lesson's two balls land: a soft one short of the targets, a hard one at them.
constexpr glm::vec3 SLOW_TARGET{-0.7f, 0.9f, 12.1f};
constexpr glm::vec3 FAST_TARGET{-0.7f, 0.7f, 12.1f};
constexpr int SLOW_BALL = 2, FAST_BALL = 3;

} // namespace

GameObject* UITutorialPopup::build()
{
    auto* view = open<UITutorialPopup>(UIScreens::POPUP_TUTORIAL, {.dim = 0.35f, .sound = false});
    GameObject* root = &view->gameObject();
    // The dim is shown only while the rack throws by itself, so no finger gets in its way.
    view->_bg = &view->dimLayer()->gameObject();

    // Nothing else here takes a press: on level 1 the swipe must reach the rack.
    // Low over the ground, above the swipe hand: up top it hid the counters (they move down under
    // a banner) or the top can.
    Image* card = UIKit::frame("ImgTutorial", &root->transform(), "panel");
    UIKit::place(*card, {0.5f, 0.0f}, {0.0f, 430.0f}, {640.0f, 150.0f});
    view->_imgTutorial = card;
    Text* lesson = UIKit::label("TxtTutorial", &card->transform(), 0, 32, UIKit::INK);
    UIKit::place(*lesson, {0.5f, 1.0f}, {0.0f, -8.0f}, {600.0f, 92.0f});
    view->_txtTutorial = lesson;
    Text* step = UIKit::label("TxtStep", &card->transform(), 0, 28, UIKit::ACCENT);
    UIKit::place(*step, {0.5f, 0.0f}, {0.0f, 8.0f}, {600.0f, 44.0f});
    view->_txtStep = step;

    // Placed by its fingertip, which sweeps up from the balls.
    Image* hand = UIKit::picture("ImgHand", &root->transform(), "icon_hand");
    UIKit::place(*hand, {0.5f, 0.0f}, {THROW_HAND_FROM.x, THROW_HAND_FROM.y}, {130.0f, 130.0f});
    hand->getComponent<RectTransform>()->setPivot({0.3f, 1.0f});
    view->_imgHand = hand;
    return root;
}

bool UITutorialPopup::hasLesson(int level)
{
    if (level != THROW_LESSON_LEVEL && level != POWER_LESSON_LEVEL)
        return false;
    return PlayerInfo::Instance().clearLevel() < level;
}

void UITutorialPopup::onEnable()
{
    UIKit::setShown(_imgHand.get(), false);
    UIKit::setShown(_bg.get(), false);
    duration = 0.0f;
    const int level = PlayerInfo::Instance().level;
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

bool UITutorialPopup::backkey() { return PlayerInfo::Instance().level != THROW_LESSON_LEVEL; }

void UITutorialPopup::placeHand(glm::vec2 at)
{
    if (_imgHand)
        _imgHand->getComponent<RectTransform>()->setAnchoredPosition(at);
}

void UITutorialPopup::finish()
{
    if (UIManager::Instance().topPopup() == this)
        closeWithoutSound();
}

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
    for (float t = 0.0f; t < seconds;) {
        co_await nextFrame();
        t += Time::deltaTime();
        placeHand(from + (to - from) * std::min(t / seconds, 1.0f));
    }
}

void UITutorialPopup::demonstrate(const glm::vec3& target, int index, int power)
{
    BallManager* balls = BallManager::Instance();
    if (!balls)
        return;
    const int thrown = balls->shootBallCount;
    balls->shootBall(target, index, power);
    // The lesson's balls are lent: a first-time player keeps the level's whole supply, and its
    // balls left and grade stay as if the lesson had not thrown.
    if (balls->shootBallCount > thrown) {
        balls->shootBallCount = thrown;
        balls->createBallCount = std::max(0, balls->createBallCount - 1);
    }
}

Routine UITutorialPopup::powerLesson()
{
    UIKit::setShown(_bg.get(), true);
    co_await waitSeconds(2.0);

    if (_txtStep)
        _txtStep->setText(XmlLocalization::GetValue(TextId::TUTORIAL_SLOW));
    placeHand(POWER_HAND_FROM);
    UIKit::setShown(_imgHand.get(), true);
    co_await waitSeconds(0.5);
    co_await swipeHand(POWER_HAND_FROM, POWER_HAND_TO, SWEEP_SECONDS);
    UIKit::setShown(_imgHand.get(), false);
    demonstrate(SLOW_TARGET, SLOW_BALL, 1);

    co_await waitSeconds(2.5);
    if (_txtStep)
        _txtStep->setText(XmlLocalization::GetValue(TextId::TUTORIAL_FAST));
    placeHand(POWER_HAND_FROM);
    UIKit::setShown(_imgHand.get(), true);
    co_await waitSeconds(0.5);
    co_await swipeHand(POWER_HAND_FROM, POWER_HAND_TO, FAST_SWIPE_SECONDS);
    UIKit::setShown(_imgHand.get(), false);
    demonstrate(FAST_TARGET, FAST_BALL, 5);
    finish();
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_TUTORIAL, UITutorialPopup::build};
}
