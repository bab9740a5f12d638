#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
class UIRewardPopup;
class UITextField;

// The settings: a side panel that slides in from the right with the music and sound switches,
// the reward code, store review, help, share, the social page, the consent options, the player's
// id and the version. A swipe of 100 pixels to the right closes it, as does the back key once the
// slide-in has finished.
class SettingPopup : public SlidePopup {
public:
    static constexpr float PANEL_WIDTH = 560.0f;

    static engine::GameObject* build();

    void onEnable() override;
    void update() override;
    bool backkey() override;
    void textsChanged() override;

    void setBgm();
    void setEffect();
    void showYoutube();
    void showFanPage();
    void getReward();
    void sendRewardCode();
    void showReview();
    void showHelp();
    void showShare();
    void showGdpr();
    void showOptions();

    engine::Ref<engine::Button> _imgBgm, _imgEffect;
    engine::Ref<engine::Text> _txtBgm, _txtEffect;
    engine::Ref<engine::GameObject> _btnFanPage, _btnYoutube, _btnGdpr;
    engine::Ref<engine::Text> _txtUuid, _txtVersion;
    engine::Ref<UIRewardPopup> _rewardPopup;
    engine::Ref<engine::GameObject> _rewardCodePanel;
    engine::Ref<UITextField> _rewardCode;

private:
    void refreshSwitches();
    void showIdAndVersion();
};
