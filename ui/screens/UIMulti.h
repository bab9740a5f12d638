#pragma once
#include <string>

#include "engine/time/Routine.h"
#include "ui/screens/UITwoplayer.h"

// The MULTI panel: the two-player counters plus both flags, the opponent's name, the rival's
// turn banner, the wind and a blinking "touch" alert when the player touches out of turn.
class UIMulti : public UITwoplayer {
public:
    static UIMulti* build(engine::Transform* parent);

    void onEnable() override;
    void refresh() override;
    // Flags, names and the touch alert are not announced: they are read every frame.
    void update() override { refresh(); }

    std::string _myNational, _enemyNational; // the codes the flags show; empty until the first frame
    engine::Ref<engine::Image> _myFlag, _enemyFlag;
    engine::Ref<engine::Text> _enemyName, _myName;
    engine::Ref<engine::Image> _imgRivalTurn;
    bool _blinking = false; // the touch alert blinks the opponent's-turn banner
    Wind _wind;

private:
    engine::Routine touchAlert();
    engine::RoutineHandle _blink;
};
