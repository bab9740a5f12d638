#pragma once
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine
class CoinMove;

// The online panel: the result and both sides, the payout of the stake counted in by flying
// coins, and the rematch button while both sides can still play again.
class UIGameoverMulti : public engine::Component {
public:
    static constexpr int COINS = 10;

    static UIGameoverMulti* build(engine::Transform* parent);
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void disableRematchBtn();

    engine::Ref<engine::GameObject> _win, _lose, _draw;
    engine::Ref<engine::Image> _myFlag, _enemyFlag;
    engine::Ref<engine::Text> _enemyName, _myName, _myScore, _enemyScore, _reward;
    engine::Ref<engine::Button> _btnRematch;
    std::array<engine::Ref<CoinMove>, COINS> _coins;
    engine::AudioClipPtr _soundMultiWin, _soundMultiLose, _soundMultiDraw;

private:
    void stopCoins();
};
