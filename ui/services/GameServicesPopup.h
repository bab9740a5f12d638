#pragma once
#include "engine/object/Object.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The game-services popup "GooglePopup": a side panel that slides in from the left with online
// play, achievements, leaderboards and sign-in / sign-out. A swipe of 100 pixels to the left or the
// back key closes it once it has slid in.
class GameServicesPopup : public SlidePopup {
public:
    static constexpr float PANEL_WIDTH = 460.0f;

    static engine::GameObject* build();

    void onEnable() override;
    void update() override;

    void multiplay();
    void showAchievement();
    void showLeaderboards();
    void signIn();

    engine::Ref<engine::Text> _txtSignin, _txtAccount;

private:
    int _shownSignin = -1;
};
