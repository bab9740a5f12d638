/*
 * Builds and runs the options page from whatever rows are registered, plus a language picker laid
 * over it. build() turns each OptionRow into a button with a caption and a value and keeps them
 * together in _rows; the picker's buttons go into _languageButtons with their codes. refreshRows()
 * redraws both lists from the settings themselves, so a row's action need not update the screen by
 * hand. A press runs the row's own action and then that refresh. Page and picker are shown one at
 * a time through showLanguages().
 */
#include "ui/popups/OptionsPopup.h"

#include "core/AccessSettings.h"
#include "core/GameManager.h"
#include "core/Languages.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"
#include "ui/UIManager.h"
#include "ui/kit/UIKit.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdAccess.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

constexpr glm::vec2 ROW_SIZE{460.0f, 96.0f};
constexpr glm::vec2 LANGUAGE_SIZE{285.0f, 76.0f};
constexpr float LANGUAGE_TOP = -230.0f;
constexpr float LANGUAGE_STEP = 88.0f;

// A label over part of its button: its band (bottom..top as fractions of the height), clear of
// the icon at the left.
Text* band(const std::string& name, Transform* parent, int textId, int size, float bottom, float top, glm::vec4 color)
{
    Text* t = UIKit::label(name, parent, textId, size, color);
    auto* rt = t->getComponent<RectTransform>();
    rt->setAnchors({0.0f, bottom}, {1.0f, top});
    rt->setOffsetMin({92.0f, 0.0f});
    rt->setOffsetMax({-16.0f, 0.0f});
    t->setAlignment(Text::Anchor::MIDDLE_LEFT);
    t->setShrinkToFit(true);
    return t;
}

// Fills _languagePanel and _languageButtons and leaves the panel inactive. It hangs on the root,
// not on the sliding panel, so hiding the page does not hide it too.
void buildLanguagePanel(OptionsPopup* view, GameObject* root)
{
    GameObject* panel = UIKit::object("LanguagePanel", &root->transform());
    ui::stretch(*panel);
    UIKit::dim(&panel->transform(), 0.5f);
    Image* box = UIKit::frame("Panel", &panel->transform(), "panel");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {660.0f, 1120.0f});
    Transform* b = &box->transform();
    Text* title = UIKit::label("TxtLanguageTitle", b, TextId::ACCESS_LANGUAGE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -56.0f}, {560.0f, 60.0f});
    title->setShrinkToFit(true);

    auto choice = [view](Button* button, const std::string& code) {
        button->onClick().subscribe(*view, [view, code] { view->pickLanguage(code); });
        view->_languageButtons.emplace_back(code, button);
    };
    Button* device = UIKit::button("BtnLanguageDevice", b, TextId::ACCESS_LANGUAGE_DEVICE, UIKit::BLUE);
    UIKit::place(*device, {0.5f, 1.0f}, {0.0f, -140.0f}, {580.0f, 80.0f});
    // The empty code is the device's own language; refreshRows() lights this button when the
    // stored code is empty.
    choice(device, {});
    for (int i = 0; i < Languages::COUNT; ++i) {
        const std::string code = Languages::CODES[static_cast<std::size_t>(i)];
        Button* lang = UIKit::button("BtnLanguage_" + code, b, 0, UIKit::BLUE);
        // Two columns, even indexes left: half of 285 plus 5 gives x = -147.5 or 147.5, a gap of
        // 10. Integer i / 2 is the line, so i = 3 lands right at y = -230 - 88 = -318.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (LANGUAGE_SIZE.x * 0.5f + 5.0f);
        UIKit::place(*lang, {0.5f, 1.0f}, {x, LANGUAGE_TOP - LANGUAGE_STEP * static_cast<float>(i / 2)}, LANGUAGE_SIZE);
        // Each in its own words, whatever language the page is in.
        Text* name = UIKit::label("Label", &lang->transform(), 0, 30, UIKit::WHITE);
        ui::stretch(name->gameObject());
        name->setShrinkToFit(true);
        name->setText(Languages::OWN_NAMES[static_cast<std::size_t>(i)]);
        name->setLanguage(code);
        choice(lang, code);
    }
    Button* close = UIKit::button("BtnLanguageClose", b, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 50.0f}, {240.0f, 90.0f});
    close->onClick().subscribe(*view, [view] {
        view->click();
        view->showLanguages(false);
    });
    panel->setActive(false);
    view->_languagePanel = panel;
}

} // namespace

GameObject* OptionsPopup::build()
{
    auto* view = open<OptionsPopup>(UIScreens::POPUP_OPTIONS, {.dim = 0.45f});
    GameObject* root = &view->gameObject();

    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    view->sidePanel(panel, Side::RIGHT, PANEL_WIDTH);
    Transform* p = &panel->transform();

    Text* title = UIKit::label("TxtTitle", p, TextId::ACCESS_TITLE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {-56.0f, -80.0f}, {320.0f, 70.0f});
    title->setShrinkToFit(true);
    Button* close = UIKit::button("BtnOptionsClose", p, 0, UIKit::RED, "icon_close");
    UIKit::place(*close, {1.0f, 1.0f}, {-60.0f, -80.0f}, {84.0f, 84.0f});
    close->onClick().subscribe(*view, [view] { view->closePopup(); });

    float y = ROW_TOP;
    // all() returns a copy, so the rows can be moved into _rows below without emptying the
    // registry for the next build.
    for (OptionRow& row : OptionRows::all()) {
        Button* b = UIKit::button(row.name, p, 0, UIKit::BLUE, row.icon);
        UIKit::place(*b, {0.5f, 1.0f}, {0.0f, y}, ROW_SIZE);
        // On a row 96 high the caption takes about 46 to 96 and the value 0 to 48, measured from
        // the bottom.
        band("Label", &b->transform(), row.caption, 30, 0.48f, 1.0f, UIKit::WHITE);
        Text* value = band(row.name + "Value", &b->transform(), 0, 26, 0.0f, 0.5f, {1.0f, 1.0f, 1.0f, 0.85f});
        // Copied out now because the row itself is moved away below, while the handler still needs
        // the action at each press.
        auto press = row.press;
        b->onClick().subscribe(*view, [view, press] {
            view->click();
            if (press)
                press(*view);
            view->refreshRows();
        });
        view->_rows.push_back({std::move(row), b, value});
        y -= ROW_STEP;
    }
    buildLanguagePanel(view, root);
    return root;
}

void OptionsPopup::refreshRows()
{
    for (RowView& r : _rows) {
        if (r.value && r.row.value)
            r.value->setText(r.row.value());
        // The empty test comes first: a choice has no on function, and calling an empty
        // std::function throws.
        if (r.button)
            UIKit::tint(r.button->targetGraphic(), !r.row.on ? UIKit::BLUE : r.row.on() ? UIKit::GREEN : UIKit::GREY);
    }
    const std::string chosen = AccessSettings::language();
    for (auto& [code, button] : _languageButtons) {
        if (button)
            UIKit::tint(button->targetGraphic(), code == chosen ? UIKit::GREEN : UIKit::BLUE);
    }
}

void OptionsPopup::onEnable()
{
    // The picker may have been left open with the page's panel inactive; closing it first gives
    // the slide a visible panel.
    showLanguages(false);
    refreshRows();
    slideIn();
}

bool OptionsPopup::backkey()
{
    if (_languagePanel && _languagePanel->activeSelf()) {
        showLanguages(false);
        return true;
    }
    return SlidePopup::backkey();
}

void OptionsPopup::textsChanged()
{
    // The values are set by code, not by a table row, so they are read again in the new language.
    UIScreen::textsChanged();
    refreshRows();
}

void OptionsPopup::showLanguages(bool shown)
{
    UIKit::setShown(_languagePanel.get(), shown);
    // The page's rows step aside while the picker is up: nothing but the picker takes a press.
    if (_panel)
        _panel->gameObject().setActive(!shown);
    if (shown && _languagePanel)
        _languagePanel->transform().setAsLastSibling();
    refreshRows();
}

void OptionsPopup::pickLanguage(const std::string& code)
{
    click();
    // The choice comes before showLanguages(), whose refresh reads AccessSettings to mark the
    // chosen button.
    GameManager::Instance().chooseLanguage(code);
    showLanguages(false);
    // Every view that stands now speaks the new language, this page included.
    UIManager::Instance().refreshTexts();
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_OPTIONS, OptionsPopup::build};
}
