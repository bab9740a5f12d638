#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// "MissionPopup": the first start of a STAGE level states its goal (level, hard badge, targets or
// points to get, the ball or time limit) and holds the game still until a touch anywhere closes
// it; on the levels with a lesson the tutorial follows.
class UIMissionPopup : public Popup {
public:
    static constexpr float PRESSKEY_FADE_MIN = 0.3f;
    static constexpr float PRESSKEY_FADE_MAX = 1.0f;
    static constexpr float PRESSKEY_FADE_DURATION = 2.0f; // seconds of real time, one way

    static engine::GameObject* build();

    // The goal line of the level now loaded: what to knock down or score, with its count.
    static std::string goalText(int gameType, int targets);
    // The prompt's alpha `t` of the way through a fade towards `rising` (1.0) or falling (0.3).
    static float fadeAlpha(bool rising, float t);

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void closeWithoutSound() override;

    engine::Ref<engine::Image> _imgPanel, _imgHard;
    engine::Ref<engine::Text> _txtStage;
    engine::Ref<engine::GameObject> _iconBall, _iconTime;
    engine::Ref<engine::Text> _txtPoint, _txtBall, _txtTime;
    engine::Ref<engine::GameObject> _imgBallInfinity, _imgTimeInfinity;
    engine::Ref<engine::Text> _pressAnyKey;
    float _duration = 0.0f;
    bool _isPingpong = false;
    engine::AudioClipPtr _soundMissionStart, _soundMissionStartHard, _soundGameStart;

private:
    // Set by the popup's own close: only then does the lesson of the level follow (closing every
    // popup for a scene change or the main menu opens nothing).
    bool _isClosing = false;
};
