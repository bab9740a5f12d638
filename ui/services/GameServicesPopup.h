#pragma once
#include "engine/object/Object.h"
#include "engine/time/Routine.h"
#include "engine/ui/PointerEvents.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

// The game-services popup "GooglePopup": a side panel that slides in from the left with online
// play, achievements, leaderboards and sign-in / sign-out. A swipe of 100 pixels to the left or the
// back key closes it once it has slid in.
class GameServicesPopup : public UIScreen, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    static constexpr float SLIDE_SECONDS = 0.2f;
    static constexpr float PANEL_WIDTH = 460.0f;
    static constexpr float SWIPE_PIXELS = 100.0f;

    static engine::GameObject* build();

    void onEnable() override;
    void update() override;
    bool backkey() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;

    void multiplay();
    void showAchievement();
    void showLeaderboards();
    void signIn();
    void closePopup();

    bool closeAble() const { return _closeAble; }

    engine::Ref<engine::RectTransform> _panel;
    engine::Ref<engine::Text> _txtSignin, _txtAccount;
    bool _closeAble = false;
    float _touchBeganX = 0.0f;

private:
    void click();
    engine::Routine slideIn();
    engine::Routine slideOut();
    engine::RoutineHandle _slide;
    int _shownSignin = -1;
};
