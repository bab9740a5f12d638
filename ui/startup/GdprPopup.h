#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// The consent popup of the settings: two pages of text, agree and decline. Agreeing goes on as the
// start-up would; declining records the refusal (asked again at the next start) and closes the game.
class GdprPopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;

    void setAgree();
    void setDisagree();
    void viewDetail();
    void viewSeconePage();

    engine::Ref<engine::GameObject> _firstPage, _secondPage;
};
