#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine

// The two-player panel: who won, and both scores.
class UIGameoverTwoplayer : public engine::Component {
public:
    static UIGameoverTwoplayer* build(engine::Transform* parent);
    void onEnable() override;

    engine::Ref<engine::GameObject> _win, _lose, _draw;
    engine::Ref<engine::Text> _myScore, _enemyScore;
    engine::AudioClipPtr _soundTwoWin, _soundTwoDraw;

    // The three result banners and the two score rows, shared with the online panel.
    static void buildResult(engine::Transform* root, engine::Ref<engine::GameObject>& win,
                            engine::Ref<engine::GameObject>& lose, engine::Ref<engine::GameObject>& draw,
                            engine::Ref<engine::Text>& mine, engine::Ref<engine::Text>& theirs, int myCaption,
                            int theirCaption, int winText, int loseText);
    static void showResult(int isWin, engine::GameObject* win, engine::GameObject* lose, engine::GameObject* draw);
};
