#pragma once
#include <glm/glm.hpp>

#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// "TutorialPopup": the lessons that follow the mission popup. Level 1 teaches the throw: a hand
// sweeps up from the rack until the player's first throw closes every popup. Level 6 teaches the
// power: behind a dimmed screen the hand swipes slowly and the rack throws a soft ball, then fast
// and a hard one (both lent: the player keeps the level's supply), and the popup closes. A lesson
// is given until its level is cleared once.
class UITutorialPopup : public Popup {
public:
    static constexpr int THROW_LESSON_LEVEL = 1;
    static constexpr int POWER_LESSON_LEVEL = 6;
    static constexpr float SCALE_DURATION = 1.0f;
    static constexpr float SWEEP_SECONDS = 2.0f;     // the throw lesson's hand, and the slow swipe
    static constexpr float FAST_SWIPE_SECONDS = 0.3f;
    static constexpr glm::vec2 THROW_HAND_FROM{30.0f, 100.0f}, THROW_HAND_TO{30.0f, 600.0f};
    static constexpr glm::vec2 POWER_HAND_FROM{-70.0f, 100.0f}, POWER_HAND_TO{-70.0f, 600.0f};

    static engine::GameObject* build();

    // Whether the mission popup of `level` leads into a lesson: levels 1 and 6 while the profile
    // has not cleared them (the progress is what remembers a lesson as learnt).
    static bool hasLesson(int level);

    void onEnable() override;
    void update() override;
    // Level 1 lets the key through to the in-game screen (whose pause refuses while a popup is
    // open); elsewhere the demonstration runs to its end.
    bool backkey() override;

    engine::Ref<engine::Image> _imgHand;
    engine::Ref<engine::GameObject> _bg;
    engine::Ref<engine::Image> _imgTutorial;
    engine::Ref<engine::Text> _txtTutorial, _txtStep;
    float duration = 0.0f;
    bool _isPingPong = true;
    glm::vec3 _minScale{0.98f, 0.98f, 1.0f};
    glm::vec3 _maxScale{1.02f, 1.02f, 1.0f};

private:
    void placeHand(glm::vec2 at);
    // The rack throws ball `index` of its list at `target` with `power`, on the lesson's account.
    void demonstrate(const glm::vec3& target, int index, int power);
    // Closes this popup when it is the one in front.
    void finish();
    engine::Routine closeNextFrame();
    engine::Routine throwLesson();
    engine::Routine powerLesson();
    engine::Routine swipeHand(glm::vec2 from, glm::vec2 to, float seconds);
};
