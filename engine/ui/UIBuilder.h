#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/object/GameObject.h"

namespace engine {

class Button;
class Canvas;
class Image;
class Text;

// Short-hands for building UI trees in templates and tests. Every object gets a RectTransform.
namespace ui {

GameObject* createObject(std::string name, Transform* parent);
// A root canvas with a scaler from the 720 x 1280 reference resolution.
Canvas* createCanvas(std::string name, int sortingOrder = 0);
Image* createImage(std::string name, Transform* parent, glm::vec4 color = glm::vec4(1.0f));
Text* createText(std::string name, Transform* parent, std::string text, int fontSize = 32);
// An image with a button on it and a centred label child named "Label" (no label for empty text).
Button* createButton(std::string name, Transform* parent, std::string label = {}, glm::vec4 color = glm::vec4(1.0f));

// Places a box with collapsed anchors at `anchor`, the pivot there too, offset by `pos`.
void place(GameObject& object, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
void stretch(GameObject& object);

} // namespace ui
} // namespace engine
