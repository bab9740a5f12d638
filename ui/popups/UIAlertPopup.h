#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// A one-button message; its kind (the extra value) picks the text.
class UIAlertPopup : public Popup {
public:
    enum POPUP_TYPE { REQUIRE_GAME_SERVICES = 0, REWARD_FAIL = 1 };

    static engine::GameObject* build();
    void setExtraValue(int extraValue) override;

    engine::Ref<engine::Text> _txtDescription;
    int _type = REQUIRE_GAME_SERVICES;
};
