#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

// Keeps the UI's reference resolution at the screen's aspect ratio (so nothing is cropped on tall
// or wide screens) and pulls the content inside the device's scaled area while the backgrounds
// grow outward to the edges. The content also keeps inside the screen's safe area (notch, rounded
// corners, home bar: `Screen::safeInsets`), the 3D view behind it still reaching every edge. The
// resolution values are shared by every instance.
class UISafearea : public engine::Component {
public:
    void setCanvasScaler(engine::CanvasScaler* scaler) { _canvasScaler = scaler; }
    void setPanel(engine::RectTransform* panel) { _panel = panel; }
    // More content held inside the safe area (the popups, the toast).
    void addPanel(engine::RectTransform* panel) { _more.emplace_back(panel); }
    void addBackground(engine::RectTransform* bg) { _bg.emplace_back(bg); }

    static glm::vec2 defaultReferenceResolution();
    static glm::vec2 scaledResolution();
    static glm::vec2 shiftValue();
    static glm::vec2 screenScale();
    static void setScreenScale(glm::vec2 scale) { st()._screenScale = scale; }

    static std::string getScreenScale();
    static glm::vec2 getScreenScaleVector();

    // The safe area's insets in the units of a canvas laid out at `pixelScale` pixels per unit.
    static engine::Insets insetsIn(float pixelScale);
    // How far below the top of the safe area the in-game HUD starts: the part of a shown banner
    // advert (`bannerBottom`, pixels from the screen's top) that reaches into it, in canvas units.
    static float topBelowBanner(float bannerBottom, float pixelScale);
    // Parses a "x|y" scale text as the device source gives it.
    static glm::vec2 parseScreenScale(const std::string& text);

    // The player's UI scale (0.8 to 1.5, `DisplaySettings`): below 1 the canvas has that much more
    // room, so everything is smaller; above, each view grows about its centre by as much of it as
    // its content keeps inside the safe area.
    static void setUiScale(float scale);
    static float uiScale();
    // How far a view whose drawn content reaches `extent` (half width and height, from its centre,
    // at scale 1) may grow inside a box of half size `room`: from 1 up to `scale`, in steps of 0.05.
    static float growth(glm::vec2 extent, glm::vec2 room, float scale);

    // Back to the values the process starts with (tests, and a new device configuration).
    static void resetShared();

    void awake() override;
    void update() override;

private:
    struct Shared {
        glm::vec2 _defaultResolution{0.0f};
        glm::vec2 _scaledResolution{0.0f};
        glm::vec2 _shiftValue{-1.0f};
        glm::vec2 _lastResolution{0.0f};
        glm::vec2 _screenScale{0.0f};
        float _uiScale = 1.0f;
    };
    static Shared& st();
    void setScaleCanvas();

    engine::Ref<engine::CanvasScaler> _canvasScaler;
    void applyInsets();
    void applyUiScale();

    engine::Ref<engine::RectTransform> _panel;
    std::vector<engine::Ref<engine::RectTransform>> _more;
    // The offsets the panels had before any inset, and the insets applied since.
    std::vector<std::pair<glm::vec2, glm::vec2>> _base;
    engine::Insets _applied{-1, -1, -1, -1};
    float _appliedScale = 0.0f;
    bool _grown = false; // the views were grown by a UI scale above 1
    std::vector<engine::Ref<engine::RectTransform>> _bg;
};
