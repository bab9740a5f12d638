/*
 * Plays the stamp as a routine: hide the image, wait out the delay, show it at _BigScale and ease
 * it down to scale 1. playAnimation() starts it, by call or on enabling, and the callback runs
 * once the final scale is set.
 */
#include "ui/kit/StampEffect.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "ui/kit/Ease.h"

using namespace engine;

void StampEffect::onEnable()
{
    if (_playOnEnable)
        playAnimation();
}

void StampEffect::playAnimation(callbackFinishAnimation callback)
{
    // Stops a run in progress first, so two routines never scale the same transform; the stopped
    // run's callback is not called.
    stopRoutine(_routine);
    _routine = startRoutine(stamp(std::move(callback)));
}

Routine StampEffect::stamp(callbackFinishAnimation callback)
{
    Image* image = getComponent<Image>();
    if (!image)
        co_return;
    _playing = true;
    image->setEnabled(false);
    if (_delayTime > 0.0f) {
        if (_isRealTime)
            co_await waitSecondsRealtime(_delayTime);
        else
            co_await waitSeconds(_delayTime);
    }
    image->setEnabled(true);
    float t = 0.0f, p = 0.0f;
    transform().setLocalScale(glm::vec3(_BigScale));
    while (p < 1.0f) {
        co_await nextFrame();
        t += _isRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Progress is worked out afresh from t, so the easing below does not build on itself. A
        // duration of 0 finishes on the first frame.
        p = _duration > 0.0f ? t / _duration : 1.0f;
        if (_easyType == IN)
            p = Ease::In(0.0f, 1.0f, p);
        else if (_easyType == OUT)
            p = Ease::Out(0.0f, 1.0f, p);
        const float k = std::clamp(p, 0.0f, 1.0f);
        // From _BigScale 3, k = 0.5 gives 3 - 2 * 0.5 = 2.
        transform().setLocalScale(glm::vec3(_BigScale + (1.0f - _BigScale) * k));
    }
    transform().setLocalScale(glm::vec3(1.0f));
    _playing = false;
    if (callback)
        callback();
}
