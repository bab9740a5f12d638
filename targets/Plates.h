#pragma once
#include <vector>

#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

class Plate;

// A moving row of plates that shatter when a ball goes through them.
class Plates : public Obstacle {
public:
    void init() override;
    void setExtraData() override { takePath(*this, _path); }
    void update() override;

    static constexpr int ROW_SIZE = 5;
    static constexpr float PLATE_WIDTH = 0.5f;
    // The row's plates: trigger volumes a ball breaks by passing through, side by side along x
    // from the row's origin, their lower edge on it.
    static void buildRow(engine::GameObject& root);

    // Set on the template; a row built without the list takes the plates beneath it.
    std::vector<engine::Ref<Plate>> _plates;
    PingPongPath _path;
};
