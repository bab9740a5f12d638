#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

// Keeps the UI's reference resolution at the screen's aspect ratio (so nothing is cropped on tall
// or wide screens) and pulls the content inside the device's scaled area while the backgrounds
// grow outward to the edges. The resolution values are shared by every instance.
class UISafearea : public engine::Component {
public:
    void setCanvasScaler(engine::CanvasScaler* scaler) { _canvasScaler = scaler; }
    void setPanel(engine::RectTransform* panel) { _panel = panel; }
    void addBackground(engine::RectTransform* bg) { _bg.emplace_back(bg); }

    static glm::vec2 defaultReferenceResolution();
    static glm::vec2 scaledResolution();
    static glm::vec2 shiftValue();
    static glm::vec2 screenScale();
    static void setScreenScale(glm::vec2 scale) { st()._screenScale = scale; }

    static std::string getScreenScale();
    static glm::vec2 getScreenScaleVector();
    // Parses a "x|y" scale text as the device source gives it.
    static glm::vec2 parseScreenScale(const std::string& text);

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
    };
    static Shared& st();
    void setScaleCanvas();

    engine::Ref<engine::CanvasScaler> _canvasScaler;
    engine::Ref<engine::RectTransform> _panel;
    std::vector<engine::Ref<engine::RectTransform>> _bg;
};
