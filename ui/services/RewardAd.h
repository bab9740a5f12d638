#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Button;
class Image;
class GameObject;
struct Sprite;
} // namespace engine

// The component of a button that offers a rewarded video: enabled exactly while a video is
// ready, it starts the video when tapped. On the continue popup's button the reward is a
// continue, anywhere else 30 diamonds.
class RewardAd : public engine::Component {
public:
    // The picture of a language code: "ko" 0, "ja" 1, "zhs" 2, "zht" 3, "de" 4, "it" 5, "es" 6,
    // "fr" 7, "id" 8, "pt" 9, "vi" 10, "tr" 11, "th" 12, "ru" 13, "hi" 14, any other 15.
    static int pictureIndex(const std::string& language);

    void awake() override;
    void onEnable() override;
    void update() override;
    void onClick();

    engine::Ref<engine::Button> _btnReward;
    engine::Ref<engine::Image> _imgReward;
    std::array<std::shared_ptr<engine::Sprite>, 16> _sprReward{};
    engine::Ref<engine::GameObject> _effectShine;
    bool _isContinue = false;
    // False when the view owning the button calls onClick() itself (after checks of its own).
    bool _handlesClick = true;

private:
    void setEnabled(bool on);
    bool _subscribed = false;
};
