#pragma once
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
}

// "TimeoverPopup": a one-second notice that a turn ran out, then the turn notice. Play stops
// while it shows.
class TimeoverPopup : public Notice {
public:
    static engine::GameObject* build();

private:
    void timedOut() override;
};
