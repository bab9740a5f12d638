#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/time/Routine.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Button;
class Image;
class Text;
} // namespace engine
class UIMode;

// The in-game screen "IngameScene": the level caption, one panel per mode, the time alert, the
// frost of the freeze item and the pause button. It only reads the play state.
class UIIngame : public UIScreen {
public:
    static engine::GameObject* build();

    void onEnable() override;
    void update() override;
    bool backkey() override;

    void pause();
    // The application was sent to the background: the in-game screen, if it is showing, pauses.
    static void applicationPause();
    void itemFireball();
    void itemFreeze();
    void nextStage();
    void prevStage();
    void reset();

    // "Level : 37 Hard", or "Level : 37 " on a normal level.
    static std::string levelCaption(int level, bool hard);
    // Whether the time alert shows at this moment of the game.
    static bool isAlertTime();
    // The alert's alpha: a triangle wave from 0 to 1 and back each second of play.
    static float alertAlpha(float playTime);

    engine::Ref<UIMode> _stageUI, _challengeUI, _twoplayerUI, _multi;
    engine::Ref<engine::Text> _txtLevel;
    engine::Ref<engine::Button> _btnPause;
    glm::ivec4 _bannerKey{-1}; // banner shown, screen width and height, safe top, as last laid out
    void keepClearOfBanner();
    void growCornerButtons();
    bool _isAlertSound = false;
    engine::Ref<engine::Image> _imgAlert;
    engine::Ref<engine::Image> _imgFreeze;
    bool _isFreezeEffect = false;
    engine::AudioClipPtr _soundGameStart, _soundAlertMulti, _soundAlertStage;

private:
    void activate();
    void refreshPause();
    engine::Routine frost();
};
