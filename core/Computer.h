#pragma once
#include "engine/object/Component.h"

// The computer opponent of an online match. Its throws at the shared board come with the online
// board; for now the play controller's call lands here and does nothing.
class Computer : public engine::Component {
public:
    void checkAI() {}

    int _level = 0;
    float _throwTime = -1.0f;
};
