#pragma once
#include "ui/screens/UIMode.h"

// The CHALLENGE panel: the best score (following a new record live), the running score, balls
// left and the wind.
class UIChallenge : public UIMode {
public:
    static UIChallenge* build(engine::Transform* parent);

    void onEnable() override;
    void update() override;

    engine::Ref<engine::Text> _txtBestScore, _txtScore;
    int _score = 0;
    engine::Ref<engine::Text> _txtBall;
    int _ball = 0;
    Wind _wind;

private:
    void scoreChanged(int mine, int theirs) override;
    void refreshBalls();
};
