/*
 * Edits a box through its edges by converting them to the stored size and pivot position, and
 * finds the canvas that lays it out.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The opposite edge is read before the size changes. With edges 0 and 100 and pivot 0.5, a new
// minimum of 20 gives size 80 and position 60.
void RectTransform::setOffsetMin(glm::vec2 v)
{
    glm::vec2 max = offsetMax();
    _sizeDelta = max - v;
    _anchoredPosition = v + _sizeDelta * _pivot;
}

void RectTransform::setOffsetMax(glm::vec2 v)
{
    glm::vec2 min = offsetMin();
    _sizeDelta = v - min;
    _anchoredPosition = min + _sizeDelta * _pivot;
}

void RectTransform::stretchToParent()
{
    _anchorMin = glm::vec2(0.0f);
    _anchorMax = glm::vec2(1.0f);
    _sizeDelta = glm::vec2(0.0f);
    _anchoredPosition = glm::vec2(0.0f);
}

Canvas* RectTransform::canvas() const
{
    Canvas* found = nullptr;
    for (Transform* t = &gameObject().transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().getComponent<Canvas>())
            found = c; // the outermost canvas lays out the tree
    }
    return found;
}

} // namespace engine
