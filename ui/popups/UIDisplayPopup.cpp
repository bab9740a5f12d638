/*
 * Builds a dialog with two stepper rows and keeps their value texts in line with DisplaySettings.
 * A press on a sign button calls step(), which writes the setting and then has refresh() read both
 * values back, so no copy of them is kept here. onEnable() goes through the same refresh(). Two
 * file-level objects hook the dialog in during static initialisation: one under its popup name,
 * one as a row on the options page that opens it.
 */
#include "ui/popups/UIDisplayPopup.h"

#include <functional>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "ui/UIManager.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/UIKit.h"
#include "ui/popups/OptionRows.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdDisplay.h"

using namespace engine;

namespace {

// A caption at the left, then "-", the value and "+" at the right.
Text* stepper(const std::string& name, Transform* parent, int caption, float y, UIDisplayPopup* view, bool uiScale)
{
    Text* label = UIKit::label("Txt" + name, parent, caption, 30, UIKit::INK);
    UIKit::place(*label, {0.5f, 1.0f}, {-120.0f, y}, {300.0f, 80.0f});
    label->setAlignment(Text::Anchor::MIDDLE_LEFT);
    label->setShrinkToFit(true);
    const struct {
        const char* suffix;
        const char* sign;
        float x;
        // The amount is signed, so one handler serves both buttons.
        int by;
    } buttons[] = {{"Down", "\xE2\x88\x92", 70.0f, -DisplaySettings::STEP}, {"Up", "+", 250.0f, DisplaySettings::STEP}};
    for (const auto& b : buttons) {
        Button* button = UIKit::button("Btn" + name + b.suffix, parent, 0, UIKit::BLUE);
        UIKit::place(*button, {0.5f, 1.0f}, {b.x, y}, {72.0f, 72.0f});
        Text* sign = UIKit::label("Sign", &button->transform(), 0, 40, UIKit::WHITE);
        sign->setText(b.sign);
        ui::stretch(sign->gameObject());
        // The handler needs its own copy of the amount: b refers into a local array that is gone
        // by the time the button is pressed.
        const int by = b.by;
        button->onClick().subscribe(*view, [view, uiScale, by] { view->step(uiScale, by); });
    }
    // An x of 160 is midway between the buttons at 70 and 250, so the value sits between the two
    // signs.
    Text* value = UIKit::label("Txt" + name + "Value", parent, 0, 30, UIKit::INK);
    UIKit::place(*value, {0.5f, 1.0f}, {160.0f, y}, {100.0f, 72.0f});
    value->setWrap(false);
    value->setShrinkToFit(true);
    return value;
}

std::string percent(int p) { return std::to_string(p) + " %"; }

} // namespace

GameObject* UIDisplayPopup::build()
{
    auto* view = open<UIDisplayPopup>(NAME, {.dim = 0.5f});
    Image* panel = view->panel({0.0f, 0.0f}, {640.0f, 440.0f});
    Transform* p = &panel->transform();
    Text* title = UIKit::label("TxtTitle", p, TextId::DISPLAY_TITLE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -36.0f}, {540.0f, 60.0f});
    title->setShrinkToFit(true);
    view->_uiScale = stepper("UiScale", p, TextId::DISPLAY_UI_SCALE, -140.0f, view, true);
    view->_textSize = stepper("TextSize", p, TextId::DISPLAY_TEXT_SIZE, -240.0f, view, false);
    Button* close = UIKit::button("BtnDisplayClose", p, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 36.0f}, {260.0f, 90.0f});
    close->onClick().subscribe(*view, [view] { view->close(); });
    return &view->gameObject();
}

void UIDisplayPopup::onEnable() { refresh(); }

void UIDisplayPopup::refresh()
{
    // build() assigns the two texts only near its end, so the checks let a call that comes earlier
    // pass without effect.
    if (_uiScale)
        _uiScale->setText(percent(DisplaySettings::uiScale()));
    if (_textSize)
        _textSize->setText(percent(DisplaySettings::textSize()));
}

void UIDisplayPopup::step(bool uiScale, int by)
{
    click();
    // The new value is worked out from the current setting, not from the text shown. At a scale of
    // 100 with a step of 10, the minus button passes -10 and asks for 90.
    if (uiScale)
        DisplaySettings::setUiScale(DisplaySettings::uiScale() + by);
    else
        DisplaySettings::setTextSize(DisplaySettings::textSize() + by);
    // Both values are read back after the write, so the texts show what DisplaySettings holds and
    // not merely what was asked for.
    refresh();
}

namespace {
const PopupTemplate registered{UIDisplayPopup::NAME, UIDisplayPopup::build};
} // namespace

namespace {

// Its row on the options page, which shows both values.
const OptionRows::Registration displayRow{{
    .order = 500,
    .name = "BtnDisplay",
    .caption = TextId::DISPLAY_TITLE,
    .icon = "icon_settings",
    .value = [] { return std::to_string(DisplaySettings::uiScale()) + " % · " + std::to_string(DisplaySettings::textSize()) + " %"; },
    .on = nullptr,
    .press = [](OptionsPopup&) { UIManager::Instance().showPopup(UIDisplayPopup::NAME, 0, false); },
}};

} // namespace
