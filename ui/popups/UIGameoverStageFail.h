/*
 * Lets a caller build the fail panel once under a parent and then just switch its object on, since
 * onEnable() refreshes the level number and plays the sound.
 */
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// The stage-fail panel: the level that was lost.
class UIGameoverStageFail : public engine::Component {
public:
    static UIGameoverStageFail* build(engine::Transform* parent);
    void onEnable() override;

    engine::Ref<engine::Image> _imgPanel;
    std::shared_ptr<engine::Sprite> _sprPanelJa;
    engine::Ref<engine::Text> _txtStage;
    engine::AudioClipPtr _soundStageFail;
};
