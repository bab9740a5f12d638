#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// The continue popup "ContinuePopup": a lost STAGE or CHALLENGE game stops and offers more time
// or more balls for diamonds, a free continue or a rewarded advert; after a 3-2-1 countdown the
// game goes on, and "no" leads to the game-over popup.
class UIContinuePopup : public Popup {
public:
    static engine::GameObject* build();

    // 100 diamonds for the first continue of a game, 100 more for each after, at most 1000.
    static int getContinuePrice(int continueCount);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool backkey() override;

    void continueGame();
    void closePopup();
    void showShopPopup();
    void closePurchasePopup();
    // The two advert buttons: the first pays for a continue, the second for diamonds.
    void rewardContinue();
    void rewardCoin();

    bool isCountingDown() const;

    engine::Ref<engine::Image> _imgPanel;
    engine::Ref<engine::GameObject> _iconBall, _iconTime;
    engine::Ref<engine::Text> _txtReward, _txtPrice;
    engine::Ref<engine::Image> _imgCount;
    std::shared_ptr<engine::Sprite> _sprThree, _sprTwo, _sprOne;
    engine::Ref<engine::GameObject> _purchasePopup;
    engine::AudioClipPtr _soundContinuePopup;
    engine::Ref<engine::Image> _imgContinue, _imgPriceFree, _imgYes, _imgNo;
    std::shared_ptr<engine::Sprite> _sprContinueJa, _sprPriceFreeJa, _sprPanelJa, _sprYesJa, _sprNoJa;
    engine::Ref<engine::GameObject> _btnRewardContinue, _btnRewardCoin;

private:
    void startCountdown();
    engine::Routine countdown();
    engine::RoutineHandle _countdown;
};
