#pragma once
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/Object.h"

namespace engine {
class Text;
class Transform;
} // namespace engine

// A caption for the sounds that tell the player something (the clock running out, the turn
// going over, a bomb), in the player's language, while the caption setting is on. It shows for
// SHOW_SECONDS of real time after the sound was asked for, heard or not.
class SoundCaption : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 2.5f;

    static SoundCaption* build(engine::Transform* parent);
    // The caption's table row for a sound's resource name; 0 for a sound that says nothing.
    static int captionFor(const std::string& sound);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void heard(const std::string& sound);

    engine::Ref<engine::GameObject> _box;
    engine::Ref<engine::Text> _text;
    engine::Delegate<const std::string&>::Handle _onSound = 0;
    float _left = 0.0f;
};
