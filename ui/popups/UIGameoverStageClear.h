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

// The stage-clear panel: grades the level with the star table, stamps the stars in, records the
// level and its grade, pays the gold and may ask for a store review.
class UIGameoverStageClear : public engine::Component {
public:
    static constexpr int REWARD[4] = {0, 10, 20, 50}; // gold by stars

    static UIGameoverStageClear* build(engine::Transform* parent);

    void onEnable() override;
    void review();
    void closeReviewPopup();

    // Stars for perfect hits, the level's limit and balls thrown, with the thresholds (x3, x2).
    static int stars(float x3, float x2, int limit, int perfectHits, int thrown);
    // Whether the review prompt shows for this count and star total.
    static bool wantsReview(int reviewVisibleCount, int totalStar);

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
