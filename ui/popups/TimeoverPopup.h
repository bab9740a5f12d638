#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// "TimeoverPopup": a one-second notice that a turn ran out, then the turn notice. Play stops
// while it shows.
class TimeoverPopup : public Popup {
public:
    static constexpr double SHOW_SECONDS = 1.0;

    static engine::GameObject* build();

    void onEnable() override;
    void onDisable() override;
    bool backkey() override { return true; }

private:
    void timedOut() override;
};
