#pragma once
#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine
class StampEffect;

// The stage-clear panel: stamps in the stars the game graded the level with, shows the gold it
// paid and may ask for a store review.
class UIGameoverStageClear : public engine::Component {
public:
    static UIGameoverStageClear* build(engine::Transform* parent);

    void onEnable() override;
    void review();
    void closeReviewPopup();


    engine::Ref<engine::Image> _imgPanel;
    std::shared_ptr<engine::Sprite> _sprPanelja;
    engine::Ref<engine::Text> _txtStage, _txtHit, _txtReward;
    std::array<engine::Ref<StampEffect>, 3> _imgStar;
    engine::Ref<engine::GameObject> _reviewPopup;
    engine::AudioClipPtr _soundClear, _soundStar;

    int shownStars() const { return _stars; }

private:
    engine::Routine starSounds(int count);
    int _stars = 0;
};
