#pragma once
#include "engine/time/Routine.h"
#include "engine/ui/PointerEvents.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine
class UIRewardPopup;

// The settings: a side panel that slides in from the right with the music and sound switches,
// the reward code, store review, help, share, the social page, the consent options, the player's
// id and the version. A swipe of 100 pixels to the right closes it, as does the back key once the
// slide-in has finished.
class SettingPopup : public UIScreen, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    static constexpr float SLIDE_SECONDS = 0.2f; // game time
    static constexpr float SWIPE_PIXELS = 100.0f;
    static constexpr float PANEL_WIDTH = 560.0f;

    static engine::GameObject* build();

    void onEnable() override;
    void update() override;
    bool backkey() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;

    void setBgm();
    void setEffect();
    void showYoutube();
    void showFanPage();
    void getReward();
    void showReview();
    void showHelp();
    void showShare();
    void showGdpr();
    void closePopup();

    bool closeAble() const { return _closeAble; }

    engine::Ref<engine::RectTransform> _panel;
    engine::Ref<engine::Button> _imgBgm, _imgEffect;
    engine::Ref<engine::Text> _txtBgm, _txtEffect;
    engine::Ref<engine::GameObject> _btnFanPage, _btnYoutube, _btnGdpr;
    engine::Ref<engine::Text> _txtUuid, _txtVersion;
    engine::Ref<UIRewardPopup> _rewardPopup;
    float _touchBeganX = 0.0f;
    bool _closeAble = false;

private:
    void click();
    void refreshSwitches();
    void setPanelX(float x);
    engine::Routine slideIn();
    engine::Routine slideOut();
    engine::RoutineHandle _slide;
};
