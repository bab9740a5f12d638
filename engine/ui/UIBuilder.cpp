/*
 * Builds UI objects in code from a few layers of helpers. Each creator starts from createObject,
 * directly or through another helper, so place and stretch can rely on a RectTransform being
 * there. Objects are attached to the given parent as they are created, and the returned component
 * leads back to its object.
 */
#include "engine/ui/UIBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

GameObject* createObject(std::string name, Transform* parent)
{
    GameObject* go = GameObject::create(std::move(name), parent);
    go->addComponent<RectTransform>();
    return go;
}

Canvas* createCanvas(std::string name, int sortingOrder)
{
    // The null parent makes the canvas a root object.
    GameObject* go = createObject(std::move(name), nullptr);
    go->addComponent<CanvasScaler>();
    auto* canvas = go->addComponent<Canvas>();
    canvas->setSortingOrder(sortingOrder);
    return canvas;
}

Image* createImage(std::string name, Transform* parent, glm::vec4 color)
{
    GameObject* go = createObject(std::move(name), parent);
    auto* img = go->addComponent<Image>();
    img->setColor(color);
    return img;
}

Text* createText(std::string name, Transform* parent, std::string text, int fontSize)
{
    GameObject* go = createObject(std::move(name), parent);
    auto* t = go->addComponent<Text>();
    t->setText(std::move(text));
    t->setFontSize(fontSize);
    t->setAlignment(Text::Anchor::MIDDLE_CENTER);
    return t;
}

Button* createButton(std::string name, Transform* parent, std::string label, glm::vec4 color)
{
    Image* img = createImage(std::move(name), parent, color);
    auto* button = img->gameObject().addComponent<Button>();
    // The button sits on the image's own object and uses that image as its target graphic.
    button->setTargetGraphic(img);
    if (!label.empty()) {
        Text* t = createText("Label", &img->transform(), std::move(label), 32);
        // The label fills the button, so its middle-centre alignment centres the text on it.
        stretch(t->gameObject());
    }
    return button;
}

void place(GameObject& object, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size)
{
    // The object must already have a RectTransform.
    auto* rt = object.getComponent<RectTransform>();
    rt->setAnchors(anchor, anchor);
    // Sharing the anchor as pivot makes pos the gap between matching points of box and parent:
    // anchor (0, 0) with pos (10, 10) puts the box's own (0, 0) corner 10 units in on both axes.
    rt->setPivot(anchor);
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
}

void stretch(GameObject& object) { object.getComponent<RectTransform>()->stretchToParent(); }

} // namespace engine::ui
