/*
 * Puts UIKit's buttons, labels and pictures together into ready-made rows and frames. The
 * functions keep no state and subscribe to no clicks: the caller wires the returned button itself.
 * A part that changes later, such as the state word or the tick, is handed back through a
 * reference parameter. Rows hang from the top centre of their parent, so a negative y in pos moves
 * them down.
 */
#include "ui/kit/PopupParts.h"

#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace PopupParts {

Image* backdrop(Transform* parent, glm::vec4 color)
{
    Image* bg = ui::createImage("Background", parent, color);
    ui::stretch(bg->gameObject());
    bg->getComponent<RectTransform>()->setBleeds(true);
    // Siblings are drawn in order, so going first puts the backdrop behind children that were
    // added before it.
    bg->gameObject().transform().setAsFirstSibling();
    return bg;
}

Button* row(const std::string& name, Transform* parent, int textId, const std::string& icon, glm::vec4 color,
            glm::vec2 pos, glm::vec2 size)
{
    Button* b = UIKit::button(name, parent, textId, color, icon);
    UIKit::place(*b, {0.5f, 1.0f}, pos, size);
    if (Text* caption = b->gameObject().getComponentInChildren<Text>()) {
        caption->setFontSize(32);
        caption->setAlignment(Text::Anchor::MIDDLE_LEFT);
        // The caption starts 92 from the left to clear the icon, or at a plain margin of 24 when
        // there is none.
        caption->getComponent<RectTransform>()->setOffsetMin({icon.empty() ? 24.0f : 92.0f, 0.0f});
        caption->getComponent<RectTransform>()->setOffsetMax({-16.0f, 0.0f});
    }
    return b;
}

Button* toggle(const std::string& name, Transform* parent, int textId, const std::string& icon, glm::vec2 pos,
               Text*& state, glm::vec2 size)
{
    Button* b = row(name, parent, textId, icon, UIKit::GREEN, pos, size);
    // The name must differ from "Label": the loop below finds the caption by that name and cuts it
    // short. In a default row with an icon the caption then runs from 92 to 460 - 110 = 350,
    // leaving 258 units.
    state = UIKit::label(name + "State", &b->transform(), 0, 30, UIKit::WHITE);
    state->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    ui::stretch(state->gameObject());
    state->getComponent<RectTransform>()->setOffsetMax({-24.0f, 0.0f});
    // The caption ends where the state word begins; a long one shrinks instead of running under it.
    for (Transform* c : b->transform().children())
        if (c->gameObject().name() == "Label")
            c->gameObject().getComponent<RectTransform>()->setOffsetMax({-110.0f, 0.0f});
    return b;
}

void showToggle(Button* button, Text* state, bool on)
{
    // Either pointer may be null, in which case that half of the display is left out.
    if (button)
        UIKit::tint(button->targetGraphic(), on ? UIKit::GREEN : UIKit::GREY);
    if (state)
        state->setText(XmlLocalization::GetValue(on ? TextId::SETTINGS_ON : TextId::SETTINGS_OFF));
}

Button* tickRow(const std::string& name, Transform* parent, int textId, glm::vec2 pos, Image*& tick)
{
    // The button is made without a caption of its own, because the one added below has to wrap and
    // start to the right of the box.
    Button* b = UIKit::button(name, parent, 0, UIKit::WHITE);
    UIKit::place(*b, {0.5f, 1.0f}, pos, {600.0f, 120.0f});
    Image* box = UIKit::frame("Box", &b->transform(), "button", {0.9f, 0.9f, 0.9f, 1.0f});
    UIKit::place(*box, {0.0f, 0.5f}, {60.0f, 0.0f}, {72.0f, 72.0f});
    tick = UIKit::picture("Tick", &box->transform(), "icon_check");
    UIKit::place(*tick, {0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
    // The row starts unticked; showing and hiding the tick is up to the caller.
    tick->gameObject().setActive(false);
    Text* caption = UIKit::label("Label", &b->transform(), textId, 28, UIKit::INK);
    caption->setAlignment(Text::Anchor::MIDDLE_LEFT);
    caption->setWrap(true);
    ui::stretch(caption->gameObject());
    // In a row 600 wide the caption gets the space from 150 to 584, so long texts wrap within 434
    // units.
    caption->getComponent<RectTransform>()->setOffsetMin({150.0f, 0.0f});
    caption->getComponent<RectTransform>()->setOffsetMax({-16.0f, 0.0f});
    return b;
}

Image* middleBanner(Transform* parent, glm::vec2 pos)
{
    // Where the advert overlay puts its medium rectangle (300 x 250 points, 600 x 500 here): the
    // frame shows through while no creative is loaded.
    Image* frame = UIKit::frame("AdFrame", parent, "hud_box");
    UIKit::place(*frame, {0.5f, 1.0f}, pos, MIDDLE_SIZE);
    Text* t = UIKit::label("Label", &frame->transform(), TextId::AD_PLACEHOLDER, 26, {1.0f, 1.0f, 1.0f, 0.6f});
    ui::stretch(t->gameObject());
    return frame;
}

} // namespace PopupParts
