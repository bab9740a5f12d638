#pragma once
#include "engine/time/Routine.h"
#include "ui/UIScreen.h"

namespace engine {
class Image;
class Transform;
} // namespace engine

// The terms screen of Korean-language players: two tick boxes, terms of use and personal
// information, that must both be ticked; one second after the last tick the agreement is saved
// in the profile and the start-up goes on.
class AgreeScene : public UIScreen {
public:
    static constexpr float CHECK_SECONDS = 1.0f; // game time

    // Builds the view into the current scene.
    static AgreeScene* build(engine::Transform* canvas);

    void awake() override;
    void start() override;
    bool backkey() override;

    void agreeUse();
    void agreeInfo();
    // Ticks whichever box is not ticked yet.
    void agreeAll();

    bool _agreeUse = false, _agreeInfo = false;
    engine::Ref<engine::Image> _imgAgreeUse, _imgAgreeInfo;

private:
    void restartCheck();
    engine::Routine check();
    engine::RoutineHandle _check;
};
