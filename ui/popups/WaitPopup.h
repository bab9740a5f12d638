#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// "WaitPopup": a blocking overlay while the native layer is busy (a store purchase, a sign-in).
// The bridge opens and closes it; the back key is swallowed while it shows.
class WaitPopup : public Popup {
public:
    static engine::GameObject* build();
    bool backkey() override { return true; }
};
