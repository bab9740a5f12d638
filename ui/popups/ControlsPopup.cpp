/*
 * Builds the popup for the aim guide switch and the key bindings, and runs the wait for a new key.
 * Pressing a key row calls capture(), which marks that action as waiting and suspends KeyFocus;
 * update() then polls the keys each frame until one is bound or Escape gives up. stopCapture()
 * ends the wait, and refresh() redraws the captions from the stored settings, so it must run after
 * any change of state.
 */
#include "ui/popups/ControlsPopup.h"

#include "core/AimGuide.h"
#include "core/UIScreens.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "ui/UIManager.h"
#include "ui/kit/KeyFocus.h"
#include "ui/kit/PopupParts.h"
#include "ui/kit/UIKit.h"
#include "ui/popups/OptionRows.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdControls.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {
struct KeyRow {
    const char* name;
    int text;
};
// Indexed by the KeyBindings::Action value, so the order must follow that enum: a swapped pair
// would show one action's caption on a row that binds the other. A missing entry would still
// compile and leave a null name.
constexpr KeyRow KEY_ROWS[KeyBindings::ACTION_COUNT] = {
    {"BtnKeyAimLeft", TextId::CONTROLS_AIM_LEFT}, {"BtnKeyAimRight", TextId::CONTROLS_AIM_RIGHT},
    {"BtnKeyAimFar", TextId::CONTROLS_AIM_FAR},   {"BtnKeyAimNear", TextId::CONTROLS_AIM_NEAR},
    {"BtnKeyThrow", TextId::CONTROLS_THROW}};
} // namespace

GameObject* ControlsPopup::build()
{
    auto* view = open<ControlsPopup>(UIScreens::POPUP_CONTROLS);
    GameObject* root = &view->gameObject();
    Image* box = view->panel({0.0f, 0.0f}, {600.0f, 940.0f});
    Transform* p = &box->transform();
    Text* title = UIKit::label("TxtControlsTitle", p, TextId::CONTROLS_TITLE, 42, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -60.0f}, {500.0f, 64.0f});
    title->setShrinkToFit(true);

    // Rows go down in steps of 92: the guide at -150, then with five actions the keys from -242 to
    // -610, and the reset row at -702.
    float y = -150.0f;
    const float step = 92.0f;
    Text* state = nullptr;
    Button* guide = PopupParts::toggle("BtnAimGuide", p, TextId::CONTROLS_AIM_GUIDE, "icon_star", {0.0f, y}, state);
    guide->onClick().subscribe(*view, [view] { view->toggleGuide(); });
    view->_guide = guide;
    view->_guideState = state;
    for (int a = 0; a < KeyBindings::ACTION_COUNT; ++a) {
        y -= step;
        Text* cap = nullptr;
        Button* row = PopupParts::toggle(KEY_ROWS[a].name, p, KEY_ROWS[a].text, {}, {0.0f, y}, cap);
        UIKit::tint(row->targetGraphic(), UIKit::BLUE);
        const auto action = static_cast<KeyBindings::Action>(a);
        // The action is captured by value, since the loop's variable is gone by the time the row
        // is pressed.
        row->onClick().subscribe(*view, [view, action] { view->capture(action); });
        view->_caps[static_cast<std::size_t>(a)] = cap;
    }
    y -= step;
    Button* reset = PopupParts::row("BtnKeysReset", p, TextId::CONTROLS_RESET, "icon_retry", UIKit::GREY, {0.0f, y});
    reset->onClick().subscribe(*view, [view] { view->resetKeys(); });
    Button* close = UIKit::button("BtnControlsClose", p, TextId::CLOSE, UIKit::GREY);
    UIKit::place(*close, {0.5f, 0.0f}, {0.0f, 40.0f}, {240.0f, 96.0f});
    close->onClick().subscribe(*view, [view] { view->close(); });
    return root;
}

void ControlsPopup::onEnable()
{
    // Each opening starts with no row waiting, so refresh() shows the bound key on every row.
    _capturing = -1;
    refresh();
}

void ControlsPopup::refresh()
{
    PopupParts::showToggle(_guide.get(), _guideState.get(), AimGuide::enabled());
    for (int a = 0; a < KeyBindings::ACTION_COUNT; ++a) {
        Text* cap = _caps[static_cast<std::size_t>(a)].get();
        if (!cap)
            continue;
        cap->setText(a == _capturing ? XmlLocalization::GetValue(TextId::CONTROLS_PRESS_KEY)
                                     : KeyBindings::capOf(KeyBindings::key(static_cast<KeyBindings::Action>(a))));
    }
}

void ControlsPopup::toggleGuide()
{
    click();
    AimGuide::setEnabled(!AimGuide::enabled());
    refresh();
}

void ControlsPopup::capture(KeyBindings::Action action)
{
    click();
    // Pressing another row during a wait simply moves the wait to that row.
    _capturing = action;
    // The key that pressed the row (Enter, Space) is not the answer.
    _captureFrame = Time::frameCount();
    // This flag is shared beyond the popup, so each way out of a wait has to clear it:
    // stopCapture() and onDisable() both do.
    KeyFocus::suspended = true;
    refresh();
}

void ControlsPopup::stopCapture()
{
    // The frame is noted only when a wait was really running; backkey() compares against it.
    if (_capturing >= 0)
        _stoppedFrame = Time::frameCount();
    _capturing = -1;
    KeyFocus::suspended = false;
}

void ControlsPopup::resetKeys()
{
    click();
    KeyBindings::resetAll();
    // The wait ends before the redraw, otherwise the waiting row would still show the prompt
    // instead of its default key.
    stopCapture();
    refresh();
}

bool ControlsPopup::backkey()
{
    // Escape while waiting gives up; the same key does not also close the popup.
    if (_capturing >= 0 || _stoppedFrame == Time::frameCount()) {
        // Works whichever runs first in the frame. If update() has already handled Escape,
        // _capturing is -1 but _stoppedFrame matches this frame, so the popup stays open; if not,
        // the wait is ended here.
        stopCapture();
        refresh();
        return true;
    }
    return Popup::backkey();
}

void ControlsPopup::update()
{
    // A wait begun in frame 500 reads its first key in frame 501.
    if (_capturing < 0 || Time::frameCount() == _captureFrame)
        return;
    // Tested before the loop below, so Escape ends the wait and is never offered to bind().
    if (Input::getKeyDown(Key::ESCAPE)) {
        stopCapture();
        refresh();
        return;
    }
    for (int k = 0; k < static_cast<int>(Key::COUNT); ++k) {
        const auto key = static_cast<Key>(k);
        // When bind() returns false the row goes on waiting. If two keys go down in the same
        // frame, the one with the lower number is tried first.
        if (Input::getKeyDown(key) && KeyBindings::bind(static_cast<KeyBindings::Action>(_capturing), key)) {
            stopCapture();
            refresh();
            return;
        }
    }
}

void ControlsPopup::onDisable()
{
    // Closing in the middle of a wait must release KeyFocus, or it would stay suspended after the
    // popup is gone.
    if (_capturing >= 0)
        KeyFocus::suspended = false;
    _capturing = -1;
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_CONTROLS, ControlsPopup::build};
}

namespace {

// Its row on the options page.
const OptionRows::Registration controlsRow{{
    .order = 600,
    .name = "BtnControls",
    .caption = TextId::CONTROLS_TITLE,
    .icon = "icon_games",
    .value = [] { return std::string(); },
    .on = nullptr,
    .press = [](OptionsPopup&) { UIManager::Instance().showPopup(UIScreens::POPUP_CONTROLS); },
}};

} // namespace
