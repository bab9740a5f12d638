#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "targets/Obstacle.h"
#include "targets/PingPongPath.h"

class PanelPlate;

// A moving board of numbered plates. It deals the numbers when it is created; scoring belongs to
// its plates.
class Panel : public Obstacle {
public:
    // The numbered boards of the ladder have nine plates each, smaller the later the kind, on
    // legs so every plate hangs inside the play area. The blank board is a low screen without
    // legs: the numbers behind it show over its top, and only a flat throw at a low plate meets it.
    struct Layout {
        int cols = 3, rows = 3;
        glm::vec2 size{3.0f, 2.1f}; // the board face, metres
        float lift = 0.9f;          // height of the legs
        bool numbered = true;
    };
    static constexpr float DEPTH = 0.2f;
    static constexpr float PLATE_DEPTH = 0.06f;
    static constexpr float PLATE_SHARE = 0.88f; // of a cell, the rest is gap
    static constexpr int TEXT_FONT_SIZE = 64;

    static Layout layout(int obstacleType);
    // Board, legs and plates of a layout on a template root carrying a Panel.
    static void build(engine::GameObject& root, const Layout& layout);

    // The numbers for n plates, in plate order: 1..9 repeated, shuffled in place by drawing
    // each plate's number from those left.
    static std::vector<int> deal(int n);

    void init() override;
    void setExtraData() override { takePath(*this, _path); }
    void update() override;

    std::vector<PanelPlate*> plates() const;

    PingPongPath _path;
};
