#pragma once
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
class Text;
class Transform;
} // namespace engine

// A short notice near the bottom of the screen that fades after a moment: what the phone's host
// would show as a toast; the desktop host draws its toasts with it.
class UIToast : public engine::Component {
public:
    static constexpr float SECONDS = 2.0f;

    static UIToast* build(engine::Transform* canvas);
    // Shows `text` on the scene's toast; false when the scene has none.
    static bool show(const std::string& text);
    // Takes a shown notice away: a popup opening later must not lie under it.
    static void hide();

    void awake() override;
    // The table row of a status word the host asks to have translated ("USER_CANCEL",
    // "CONNECT_FAIL", "CONNECTED", "WAIT_RESPONSE", "PAYMENT_DECLINED"); 0 for any other word.
    static int statusText(const std::string& status);
    void showText(const std::string& text);
    const std::string& text() const;

    engine::Ref<engine::Image> _bg;
    engine::Ref<engine::Text> _txt;

private:
    engine::Routine fade();
    engine::RoutineHandle _routine;
};
