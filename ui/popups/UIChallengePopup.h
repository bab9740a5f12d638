#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// "ChallengePopup", opened from the main menu: the best challenge score and the start of a new
// run at its first step. The back key closes it.
class UIChallengePopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;
    // Starts a run: CHALLENGE mode, the first player, a fresh score, step 1 loaded in the
    // in-game screen.
    void startChallenge();

    engine::Ref<engine::Text> _txtBestScore;
    engine::Ref<engine::Image> _imgPanel;
};
