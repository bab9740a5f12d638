#pragma once
#include "engine/object/Component.h"

class Cannon;

// A launcher's projectile: a fruit, or the bomb of a bomb launcher. Its flight comes with the cannons.
class Fruits : public engine::Component {
public:
    bool isBomb() const;

    engine::Ref<Cannon> _cannon;
};
