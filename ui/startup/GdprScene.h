#pragma once
#include "ui/UIScreen.h"

namespace engine {
class Transform;
}

// The full-screen data-protection consent of players in the consent countries, shown at start-up
// until they agree. Declining, or the back key, closes the game without storing anything.
class GdprScene : public UIScreen {
public:
    static GdprScene* build(engine::Transform* canvas);

    void start() override;
    bool backkey() override;

    void setAgree();
    void setDisagree();
    void viewDetail();
};
