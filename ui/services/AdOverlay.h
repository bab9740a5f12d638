#pragma once
#include "ui/kit/PopupParts.h"
#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// Draws the advertising manager's placements over the game, on a canvas of its own above every
// screen and popup: the banner and the middle banner at the top, the interstitial and the rewarded
// video full screen. A rewarded video is a short piece that plays in real time with a countdown
// to its reward and a close button; closing it early forfeits the reward.
class AdOverlay : public engine::Component {
public:
    static constexpr int SORTING_ORDER = 50;
    // In canvas units (720 x 1280), both in the shape of their creatives.
    static constexpr glm::vec2 BANNER_SIZE{480.0f, 75.0f};
    // The medium rectangle fills the frame the pause and quit dialogs keep for it.
    static constexpr glm::vec2 MIDDLE_SIZE = PopupParts::MIDDLE_SIZE;
    static constexpr float MIDDLE_TOP = -PopupParts::MIDDLE_TOP;
    // Builds the overlay's canvas in the current scene.
    static AdOverlay* build();

    void update() override;

    // Pixels from the top of the screen the shown banner covers, 0 when none is shown: the safe
    // area the HUD keeps clear, as it would a phone's notch. Lays the overlay out to tell.
    static float bannerBottom();

    // Seconds left before the reward, rounded up, as the countdown shows them.
    static int secondsLeft(float played, float length);

    engine::Ref<engine::GameObject> _banner, _middle, _inter, _reward;
    engine::Ref<engine::Image> _imgBanner, _imgMiddle, _imgInter, _imgReward, _imgRewardBall, _rewardBar;
    engine::Ref<engine::Text> _txtBanner, _txtMiddle, _txtInter, _txtReward, _txtCountdown, _txtWarning;
    engine::Ref<engine::GameObject> _btnInterPlay, _btnRewardPlay;

private:
    struct Shown {
        std::string id;
        std::shared_ptr<engine::Sprite> sprite;
    };
    void show(int placement, engine::GameObject* root, engine::Image* img, engine::Text* headline,
              engine::GameObject* play);
    void openStore(int placement);
    std::array<Shown, 4> _shown{};
};
