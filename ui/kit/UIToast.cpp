/*
 * Shows one short notice at a time and takes it away again with a timed routine. build() makes the
 * box and its label once under a canvas and leaves the box inactive; the static show() and hide()
 * then look the component up in the scene, so callers hold no pointer to it. Separately, a
 * receiver added during static initialisation answers status words from the host with their
 * translated text.
 */
#include "ui/kit/UIToast.h"

#include "engine/object/World.h"
#include "engine/time/Time.h"
#include "services/Adapter.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/kit/UIKit.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

UIToast* UIToast::build(Transform* canvas)
{
    GameObject* root = UIKit::object("Toast", canvas);
    ui::stretch(*root);
    auto* toast = root->addComponent<UIToast>();
    Image* bg = UIKit::frame("ToastBg", &root->transform(), "hud_box");
    UIKit::place(*bg, {0.5f, 0.0f}, {0.0f, 300.0f}, {640.0f, 96.0f});
    Text* t = UIKit::label("TxtToast", &bg->transform(), 0, 30, UIKit::WHITE);
    ui::stretch(t->gameObject());
    toast->_bg = bg;
    toast->_txt = t;
    // Only the box is switched off, never the root; text() reads the box's active state to tell
    // whether a notice is up.
    bg->gameObject().setActive(false);
    return toast;
}

void UIToast::awake() {}

int UIToast::statusText(const std::string& status)
{
    static const std::pair<const char*, int> WORDS[] = {{"USER_CANCEL", USER_CANCEL},
                                                        {"CONNECT_FAIL", CONNECT_FAIL},
                                                        {"CONNECTED", CONNECTED},
                                                        {"WAIT_RESPONSE", WAIT_RESPONSE},
                                                        {"PAYMENT_DECLINED", TextId::STORE_DECLINED}};
    for (const auto& [word, id] : WORDS) {
        if (status == word)
            return id;
    }
    return 0;
}

namespace {
// A status word from the host comes back as its text in the player's language, for the host to show.
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    a.setReceiver(MESSAGE::TOAST, ReceivedMessage::STRING, [](const ReceivedMessage& m) {
        // An id of 0 means the word is not in the table, and then no answer is sent.
        if (const int id = UIToast::statusText(m.strData)) {
            XmlLocalization::ensure(); // the host may speak before any view has opened
            Adapter::Instance().send(MESSAGE::TOAST, XmlLocalization::GetValue(id));
        }
    });
});
} // namespace

bool UIToast::show(const std::string& text)
{
    UIToast* toast = findObjectOfType<UIToast>(true);
    if (!toast)
        return false;
    toast->showText(text);
    return true;
}

void UIToast::hide()
{
    UIToast* toast = findObjectOfType<UIToast>(true);
    if (!toast || !toast->_bg)
        return;
    toast->stopRoutine(toast->_routine);
    toast->_bg->gameObject().setActive(false);
}

const std::string& UIToast::text() const
{
    // A static empty string, so the returned reference stays valid when no notice is up.
    static const std::string none;
    return _txt && _bg && _bg->gameObject().activeSelf() ? _txt->text() : none;
}

void UIToast::showText(const std::string& text)
{
    if (!_bg || !_txt)
        return;
    _txt->setText(text);
    _bg->gameObject().setActive(true);
    _bg->transform().setAsLastSibling();
    transform().setAsLastSibling();
    // The earlier countdown has to stop first. If a second notice came 1.5 s after the first, the
    // old routine would hide it after 0.5 s instead of the full 2 s.
    stopRoutine(_routine);
    _routine = startRoutine(fade());
}

Routine UIToast::fade()
{
    // Real time: a toast over a frozen game still goes away.
    co_await waitSecondsRealtime(SECONDS);
    // Checked again after the wait, as the box may have gone in the meantime.
    if (_bg)
        _bg->gameObject().setActive(false);
}
