#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Graphic;
class GameObject;

// Root of a UI tree drawn over the whole screen. Its box is the screen divided by the scale
// factor of a CanvasScaler on the same object (1 without one). Children are laid out and drawn
// depth first in sibling order, so later siblings appear in front.
class Canvas : public Component {
public:
    int sortingOrder() const { return _sortingOrder; }
    void setSortingOrder(int order) { _sortingOrder = order; }

    float scaleFactor() const { return _scaleFactor; }
    // The canvas box in canvas units.
    glm::vec2 size() const { return _size; }

    // Recomputes every box below the canvas for the current screen size.
    void layout();
    // layout() then the canvas's quads, back to front.
    void buildDrawList(UIDrawList& list);

    // The front-most element that takes pointer hits at `pixel` (y down), or null.
    GameObject* raycast(glm::vec2 pixel);

    // Active root canvases, back to front.
    static std::vector<Canvas*> activeCanvases();
    // Every active canvas into one list (what the renderers draw each frame).
    static void buildAll(UIDrawList& list);
    // Front-most hit over all canvases.
    static GameObject* raycastAll(glm::vec2 pixel);

    struct Drawable {
        Graphic* graphic;
        PixelRect clip;
        float alpha;
        bool blocksRaycasts;
    };
    const std::vector<Drawable>& drawables() const { return _drawables; }

private:
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    glm::vec2 _size{0.0f};
    int _screenWidth = 0;
    int _screenHeight = 0;
    std::vector<Drawable> _drawables;
};

} // namespace engine
