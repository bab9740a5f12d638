#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// A coin of the online payout: bursts out, falls, then glides to the reward counter and counts
// its share into it.
class CoinMove : public engine::Component {
public:
    int _xArea = 1; // 0 right, 1 either way, 2 left
    engine::Ref<engine::RectTransform> _targetPos;
    engine::Ref<engine::Text> _txtReward;
    engine::AudioClipPtr _soundCoin;

    void onEnable() override;
    void setMove(int index, int setReward);

private:
    engine::Routine move(int index, int setReward);
};
