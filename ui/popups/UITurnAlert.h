#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// "TurnPopup": a one-second notice whose turn it is in the two-sided games. Play stops while it
// shows (time scale 0); it closes itself after a second of real time.
class UITurnAlert : public Notice {
public:
    static engine::GameObject* build();

    void onEnable() override;

    // MULTI: this side's turn, the opponent's. TWO_PLAYER: the first player's, the second's.
    engine::Ref<engine::GameObject> _imgMyTurn, _imgRivalTurn, _imgPlayer1Turn, _imgPlayer2Turn;
};
