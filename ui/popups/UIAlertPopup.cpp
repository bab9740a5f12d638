/*
 * Shows a message box with a single OK button. build() lays out the box and keeps a reference to
 * the empty description, and setExtraValue() later fills that description from the kind the opener
 * passes.
 */
#include "ui/popups/UIAlertPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

GameObject* UIAlertPopup::build()
{
    auto* view = open<UIAlertPopup>(UIScreens::POPUP_ALERT);
    GameObject* root = &view->gameObject();
    Image* panel = view->panel({0.0f, 0.0f}, {560.0f, 400.0f});
    Text* title = UIKit::label("TxtTitle", &panel->transform(), TextId::ALERT_TITLE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -56.0f}, {500.0f, 70.0f});
    // Text id 0 because the wording is not known until the kind arrives.
    Text* text = UIKit::label("TxtDescription", &panel->transform(), 0, 32, UIKit::INK);
    text->setWrap(true);
    // Between the title (56..126 from the top) and the button (the lowest 150).
    UIKit::place(*text, {0.5f, 1.0f}, {0.0f, -128.0f}, {480.0f, 118.0f});
    // The text covers 128..246 from the top and the button starts at 250, so a long translation
    // has to shrink.
    text->setShrinkToFit(true);
    view->_txtDescription = text;
    Button* ok = UIKit::button("BtnOk", &panel->transform(), TextId::OK, UIKit::GREEN);
    UIKit::place(*ok, {0.5f, 0.0f}, {0.0f, 60.0f}, {240.0f, 90.0f});
    ok->onClick().subscribe(*view, [view] { view->close(); });
    return root;
}

void UIAlertPopup::setExtraValue(int extraValue)
{
    _type = extraValue;
    if (!_txtDescription)
        return;
    // Inside this class REWARD_FAIL is the popup kind, so the text id of that name needs the
    // leading "::". A kind that matches neither case is stored but leaves the text as it was.
    if (_type == REQUIRE_GAME_SERVICES)
        _txtDescription->setText(XmlLocalization::GetValue(REQUIRED_GAME_SERVICES));
    else if (_type == REWARD_FAIL)
        _txtDescription->setText(XmlLocalization::GetValue(::REWARD_FAIL));
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_ALERT, UIAlertPopup::build};
}
