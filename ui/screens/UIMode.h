#pragma once
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// Base of the HUD's mode panels: each shows one mode's counters and refreshes them when it
// becomes active and every frame. Counters keep the value last written so a label is rewritten
// only when its value changes.
class UIMode : public engine::Component {
public:
    virtual void refresh() {}

    void onEnable() override { refresh(); }
    void update() override { refresh(); }

    // The wind box shared by the stage, challenge and online panels.
    struct Wind {
        engine::Ref<engine::Image> _windBg;
        engine::Ref<engine::Text> _txtWind;
        engine::Ref<engine::Image> _windStop;
        std::shared_ptr<engine::Sprite> _sprWindRight, _sprWindLeft;

        void build(engine::Transform* parent);
        // Arrow by the wind's side, its size as "2.5m/s"; hidden on a calm level.
        void show();
        // Half-transparent while an item takes the wind away.
        void dim();
    };
    static std::string windText(float wind);
};
