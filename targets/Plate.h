#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

class Plates;

// One plate of a row: a ball passing through breaks it for a point, and a weak ball bounces back.
class Plate : public engine::Component {
public:
    // New z velocity of a ball of `power` that broke a plate while flying at `z`.
    static float bounceZ(int power, float z);

    void awake() override;
    void onEnable() override { _broken = false; }
    void onTriggerEnter(engine::Collider& other) override;

    engine::Ref<Plates> _parent;
    std::string _effectPlate;
    engine::AudioClipPtr _soundHitPlate;

private:
    engine::Routine hideAfterStep();
    // Broken in this physics step; the plate goes once every contact of the step has been told,
    // so the ball that broke it still counts its hit.
    bool _broken = false;
};
