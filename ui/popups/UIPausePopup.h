#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The pause: the game stands still (time scale 0) while it is open, with the medium advert in
// it. Continue, retry and exit to the main screen (both asked again in the choice popup), and the
// music and sound switches.
class UIPausePopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;
    void onDisable() override;
    bool backkey() override;

    void continueGame();
    void setBgm();
    void setEffect();
    void gotoMain();
    void retry();

    engine::Ref<engine::Button> _imgBgm, _imgEffect;
    engine::Ref<engine::Text> _txtBgm, _txtEffect;

private:
    void refreshSwitches();
};
