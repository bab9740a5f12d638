#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Text;
}

// "ChallengeClearPopup": a challenge step is cleared; after one second of real time the next
// step loads without leaving the game, the running score kept.
class UIChallengeClearPopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool backkey() override { return true; }

    engine::AudioClipPtr _soundClear;
    engine::Ref<engine::Text> _txtScore, _txtNextStep;

private:
    engine::Routine nextLevel();
};
