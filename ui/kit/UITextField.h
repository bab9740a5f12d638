#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Text;
class Transform;
} // namespace engine

// A one-line field the keyboard types into while it is shown: text input adds, Backspace takes
// the last character off, Enter hands the text on. Control characters never enter it.
class UITextField : public engine::Component {
public:
    static constexpr std::size_t MAX_BYTES = 64;

    // A framed box with its label, stretched over `size` at `pos` under `parent`.
    static UITextField* build(const std::string& name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size);

    void onEnable() override;
    void update() override;

    const std::string& value() const { return _value; }
    void setValue(std::string v);
    std::function<void()> onSubmit;

    engine::Ref<engine::Text> _txt;

private:
    void show();
    std::string _value;
};
