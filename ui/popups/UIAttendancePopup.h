#pragma once

#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// The daily gift "AttendancePopup": the main screen opens it on the first visit of a day, and
// every opening pays its diamonds.
class UIAttendancePopup : public Popup {
public:
    static constexpr int GIFT_DIAMONDS = 10;

    static engine::GameObject* build();
    void onEnable() override;
};
