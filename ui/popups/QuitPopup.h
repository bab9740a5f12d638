#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// "Do you want to quit the game?": quit, or see more games (the promotion when it has something
// to show, else the publisher's page). The medium advert shows while it is open.
class QuitPopup : public Popup {
public:
    static engine::GameObject* build();

    void onEnable() override;
    void onDisable() override;

    void quit();
    void moregames();
};
