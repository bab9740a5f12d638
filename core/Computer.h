#pragma once
#include "engine/object/Component.h"
#include "engine/platform/NotBuiltYet.h"

// The computer opponent of an online match. Its throws at the shared board come with the online
// board; until then the play controller's call only says so.
class Computer : public engine::Component {
public:
    void checkAI() { engine::notBuiltYet("Computer::checkAI"); }

    int _level = 0;
    float _throwTime = -1.0f;
};
