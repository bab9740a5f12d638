#include "ui/kit/UITextField.h"

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "ui/kit/UIKit.h"

using namespace engine;

UITextField* UITextField::build(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size)
{
    Image* box = UIKit::frame(name, parent, "hud_box", {1.0f, 1.0f, 1.0f, 0.9f});
    UIKit::place(*box, {0.5f, 0.5f}, pos, size);
    auto* field = box->gameObject().addComponent<UITextField>();
    Text* t = UIKit::label("TxtField", &box->transform(), 0, 36, UIKit::INK);
    ui::stretch(t->gameObject());
    t->setWrap(false);
    field->_txt = t;
    return field;
}

void UITextField::onEnable() { show(); }

void UITextField::setValue(std::string v)
{
    _value = std::move(v);
    show();
}

void UITextField::update()
{
    bool changed = false;
    std::string typed;
    for (const char c : Input::typedText()) {
        // Control characters (a pasted newline) never enter the field.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            typed += c;
    }
    // Whole or not at all, so a character is never cut in the middle of its bytes.
    if (!typed.empty() && _value.size() + typed.size() <= MAX_BYTES) {
        _value += typed;
        changed = true;
    }
    if (Input::getKeyDown(Key::BACKSPACE) && !_value.empty()) {
        // One character: back over its continuation bytes to its first byte.
        std::size_t at = _value.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(_value[at]) & 0xC0) == 0x80)
            --at;
        _value.erase(at);
        changed = true;
    }
    if (changed)
        show();
    if (Input::getKeyDown(Key::RETURN) && onSubmit)
        onSubmit();
}

void UITextField::show()
{
    // The caret shows where the typing goes.
    if (_txt)
        _txt->setText(_value + "|");
}
