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

// The challenge panel: the run's score, the best score (raised by a record), the hits and the
// gold the score pays.
class UIGameoverChallenge : public engine::Component {
public:
    static UIGameoverChallenge* build(engine::Transform* parent);
    void onEnable() override;

    engine::Ref<engine::Image> _imgPanel;
    std::shared_ptr<engine::Sprite> _sprPanelJa;
    engine::Ref<engine::Text> _txtScore, _txtBestScore, _txtHit, _txtReward;
    engine::AudioClipPtr _soundChallenge;
};
