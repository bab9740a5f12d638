#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "targets/Obstacle.h"

class HTarget;

// A row of hanging boards on a rail. When every board is down the whole row swings back up and
// can be knocked down again.
class HTargetManager : public Obstacle {
public:
    static constexpr int BOARD_COUNT = 4;
    static constexpr float BOARD_PITCH = 1.1f;
    // A big board, hinged along its bottom edge at the rail's top.
    static constexpr float BOARD_WIDTH = 0.9f;
    static constexpr float BOARD_HEIGHT = 0.9f;

    void init() override;
    void reset() override;
    void update() override;

    // Makes all but the level's count of big boards small, drawn at random.
    void setHTargetSize();
    void setHTargetSize(int big);

    // The rail and its boards, for the template.
    static void buildRow(engine::GameObject& root);

    std::vector<engine::Ref<HTarget>> _targets;
};
