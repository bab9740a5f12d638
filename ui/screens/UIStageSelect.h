#pragma once

#include "engine/object/Object.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

class ScrollController;

// The stage select "StageSelect": the ladder of every STAGE level over the menu, with the way
// back ("BtnBack") and the stars earned so far. A level's button ("Level<N>") starts it.
class UIStageSelect : public UIScreen {
public:
    static engine::GameObject* build();

    void onEnable() override;

    ScrollController* ladder() const { return _ladder.get(); }

    engine::Ref<ScrollController> _ladder;
    engine::Ref<engine::Text> _txtStars;
};
