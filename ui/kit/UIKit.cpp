/*
 * Makes the common UI pieces by wrapping the engine's ui:: helpers with the game's sprites,
 * colours and localised texts. The larger pieces rest on the smaller: frame() is a sliced
 * picture(), and button() takes its frame from sprite(), its icon from picture() and its caption
 * from label(). The rest are small helpers for showing, tinting and formatting.
 */
#include "ui/kit/UIKit.h"

#include <map>

#include "ui/text/TextIdPrompts.h"
#include "ui/text/TextManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace UIKit {
namespace {

// Nine-slice borders of the generated frames, in texture pixels.
const std::map<std::string, float>& borders()
{
    // Keyed by the name given to sprite(), without the "UI/" folder; one width serves all four
    // sides.
    static const std::map<std::string, float> b = {
        {"panel", 28.0f}, {"button", 22.0f}, {"hud_box", 18.0f}, {"ribbon", 30.0f}, {"gauge", 11.0f}};
    return b;
}

} // namespace

std::shared_ptr<Sprite> flag(const std::string& national)
{
    // An empty code, "none" and a code whose picture fails to load all end at the same fallback.
    if (!national.empty() && national != "none") {
        if (auto s = Sprite::load("flag/" + national))
            return s;
    }
    return Sprite::load("flag/none");
}

std::shared_ptr<Sprite> sprite(const std::string& name)
{
    std::shared_ptr<Sprite> s = Sprite::load("UI/" + name);
    if (!s)
        return nullptr;
    // Fills in a border only where the sprite has none, so one that came with the content is kept.
    if (auto it = borders().find(name); it != borders().end() && s->border == glm::vec4(0.0f))
        s->border = glm::vec4(it->second);
    return s;
}

GameObject* object(const std::string& name, Transform* parent) { return ui::createObject(name, parent); }

Image* picture(const std::string& name, Transform* parent, const std::string& spriteName, glm::vec4 color)
{
    Image* img = ui::createImage(name, parent, color);
    // An empty name leaves a plain box of the given colour.
    if (!spriteName.empty())
        img->setSprite(sprite(spriteName));
    img->setRaycastTarget(false);
    return img;
}

Image* frame(const std::string& name, Transform* parent, const std::string& spriteName, glm::vec4 color)
{
    Image* img = picture(name, parent, spriteName, color);
    img->setType(Image::Type::SLICED);
    return img;
}

Image* dim(Transform* parent, float alpha)
{
    Image* img = ui::createImage("Dim", parent, {0.0f, 0.0f, 0.0f, alpha});
    ui::stretch(img->gameObject());
    // Marks the layer as reaching the screen's edges; UISafearea leaves such graphics out when it
    // measures how far a view may grow.
    img->getComponent<RectTransform>()->setBleeds(true);
    return img;
}

Text* label(const std::string& name, Transform* parent, int textId, int fontSize, glm::vec4 color)
{
    Text* t = ui::createText(name, parent, "", fontSize);
    t->setColor(color);
    // With textId 0 the label starts empty and the caller sets its text, as the shop's price does.
    if (textId > 0)
        t->gameObject().addComponent<TextManager>()->setType(textId);
    return t;
}

Button* button(const std::string& name, Transform* parent, int textId, glm::vec4 color, const std::string& icon)
{
    Button* b = ui::createButton(name, parent, {}, color);
    auto* img = static_cast<Image*>(b->targetGraphic());
    img->setSprite(sprite("button"));
    img->setType(Image::Type::SLICED);
    if (!icon.empty()) {
        Image* i = picture("Icon", &b->transform(), icon);
        auto* rt = i->getComponent<RectTransform>();
        // Pinned to the middle of the left edge: the icon starts at 14 and is 64 wide, so it ends
        // at 78 and the caption, starting at 84, clears it.
        rt->setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        rt->setPivot({0.0f, 0.5f});
        rt->setAnchoredPosition({14.0f, 0.0f});
        rt->setSizeDelta({64.0f, 64.0f});
    }
    if (textId > 0) {
        // Long captions (the advert offers) take a smaller size than the one-word buttons.
        Text* t = label("Label", &b->transform(), textId, icon.empty() ? 36 : 30, WHITE);
        ui::stretch(t->gameObject());
        t->setShrinkToFit(true);
        if (!icon.empty())
            t->getComponent<RectTransform>()->setOffsetMin({84.0f, 0.0f}); // clear of the icon
    }
    return b;
}

void place(Component& c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) { ui::place(c.gameObject(), anchor, pos, size); }

void setShown(Component* c, bool shown)
{
    // Null is accepted, so callers can pass a reference that may be empty. The whole object is
    // switched, not just this component.
    if (c)
        c->gameObject().setActive(shown);
}

void setShown(GameObject* o, bool shown)
{
    if (o)
        o->setActive(shown);
}

void tint(Graphic* g, glm::vec4 color)
{
    if (g)
        g->setColor(color);
}

std::string number(int v) { return std::to_string(v); }

std::string sideName(const std::string& name, bool mine)
{
    // The comparison is exact, so a player called "Me" keeps that name.
    const bool placeholder = name.empty() || name == "ME" || name == "Opponents";
    if (!placeholder)
        return name;
    return XmlLocalization::GetValue(mine ? TextId::NAME_YOU : TextId::NAME_OPPONENT);
}

std::string format(std::string pattern, const std::string& a, const std::string& b)
{
    auto put = [&pattern](const std::string& key, const std::string& value) {
        // The search goes on after the inserted value, so a value that itself contains the key
        // cannot loop forever. Each occurrence is replaced.
        for (std::size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value.size()))
            pattern.replace(at, key.size(), value);
    };
    put("{0}", a);
    // Runs over the result of the first pass, so a "{1}" inside `a` is replaced too. With `b` left
    // out, "{1}" disappears from the text.
    put("{1}", b);
    return pattern;
}

} // namespace UIKit
