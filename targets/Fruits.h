#pragma once
#include "engine/object/Component.h"
#include "engine/platform/NotBuiltYet.h"

class Cannon;

// A launcher's projectile: a fruit, or the bomb of a bomb launcher. Its flight comes with the
// cannons; until then a loaded one is shown on its launcher and stays there.
class Fruits : public engine::Component {
public:
    void onEnable() override { engine::notBuiltYet("Fruits flight"); }
    bool isBomb() const;

    engine::Ref<Cannon> _cannon;
};
