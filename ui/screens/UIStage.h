#pragma once
#include "ui/screens/UIMode.h"

namespace engine {
class GameObject;
}
class ItemCounter;

// The STAGE panel: targets left, balls left or the endless sign, the clock or the no-limit sign,
// the wind and the item button of the level's kind.
class UIStage : public UIMode {
public:
    static UIStage* build(engine::Transform* parent);

    void awake() override;
    void onEnable() override;
    void refresh() override;

    int _score = 0;
    engine::Ref<engine::Image> _imgScore;
    std::shared_ptr<engine::Sprite> _sprScoreNormal, _sprScoreHard, _sprScoreHardJa;
    engine::Ref<engine::Text> _txtScore;
    float _time = 0.0f;
    engine::Ref<engine::Image> _timeBg;
    engine::Ref<engine::Text> _txtTime_sec, _txtTime_msec;
    engine::Ref<engine::Image> _imgTImeInfinity;
    int _ball = 0;
    engine::Ref<engine::Image> _ballBg;
    engine::Ref<engine::Text> _txtBall;
    engine::Ref<engine::Image> _imgBallInfinity;
    engine::Ref<engine::GameObject> _itemFireball, _itemFreeze;
    Wind _wind;

    // "9" and ".60" for 9.6 seconds left; ".00" once nothing is left.
    static std::string secondsText(float remaining);
    static std::string fractionText(float remaining);
};
