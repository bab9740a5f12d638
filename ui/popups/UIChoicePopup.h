#pragma once
#include <memory>

#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// The yes/no popup "ChoicePopup"; its kind (the extra value) says what is asked and what yes
// does: leave for the main screen, retry, or go to the shop when diamonds or gold are short.
class UIChoicePopup : public Popup {
public:
    enum POPUP_TYPE { GOTO_MAIN = 0, RETRY = 1, NOT_ENOUGH_DIAMOND = 2, NOT_ENOUGH_DIAMOND_INGAME = 3, NOT_ENOUGH_GOLD = 4 };

    static engine::GameObject* build();

    void awake() override;
    void onDisable() override;
    void setExtraValue(int extraValue) override;
    bool backkey() override;

    void btnYes();
    void btnNo();
    void retry();

    engine::Ref<engine::Image> _imgYes, _imgNo;
    std::shared_ptr<engine::Sprite> _sprYesJa, _sprNoJa;
    engine::Ref<engine::Text> _txtDescription;
    int _type = GOTO_MAIN;

private:
    // Closes without doing what was asked; the pause dialog's banner comes back if it stepped aside.
    void answerNo();
    bool _bannerAside = false;
    engine::Routine leave(int what);
};
