/*
 * Shows a one-line notice on a canvas and hides it after a fixed delay. The component sits on a
 * root object that stays active, while the background beneath it, which carries the label, is
 * switched on and off. Both the bridge handler and direct callers come through the static show,
 * which looks up the toast in the scene and hands it the text.
 */
#include "ui/UIToast.h"

#include "engine/object/World.h"
#include "engine/time/Time.h"
#include "services/Adapter.h"
#include "ui/UIKit.h"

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
    bg->gameObject().setActive(false);
    return toast;
}

void UIToast::awake()
{
    // The handler outlives the scene harmlessly: without a toast in the scene it shows nothing.
    Adapter::Instance().setHandler(MESSAGE::TOAST, SentMessage::STRING, [](const SentMessage& m) { show(m.strData); });
}

bool UIToast::show(const std::string& text)
{
    UIToast* toast = findObjectOfType<UIToast>(true);
    if (!toast)
        return false;
    toast->showText(text);
    return true;
}

// While the background is hidden this answers with an empty string, even though the label still
// holds the last message.
const std::string& UIToast::text() const
{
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
    // Without this, a toast shown 1.5 seconds after another would vanish 0.5 seconds later, when
    // the first timer ran out.
    stopRoutine(_routine);
    _routine = startRoutine(fade());
}

Routine UIToast::fade()
{
    // Real time: a toast over a frozen game still goes away.
    co_await waitSecondsRealtime(SECONDS);
    if (_bg)
        _bg->gameObject().setActive(false);
}
