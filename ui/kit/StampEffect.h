#pragma once
#include <functional>

#include "engine/object/Component.h"
#include "engine/time/Routine.h"

// Stamps an image in: it appears large after a delay and shrinks to its size.
class StampEffect : public engine::Component {
public:
    enum EASE { NONE = 0, IN = 1, OUT = 2 };
    using callbackFinishAnimation = std::function<void()>;

    bool _isRealTime = false;
    bool _playOnEnable = false;
    float _delayTime = 0.0f;
    float _duration = 0.3f;
    float _BigScale = 1.0f;
    EASE _easyType = NONE;

    void onEnable() override;
    void playAnimation(callbackFinishAnimation callback = {});
    bool isPlaying() const { return _playing; }

private:
    engine::Routine stamp(callbackFinishAnimation callback);
    engine::RoutineHandle _routine;
    bool _playing = false;
};
