#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "core/AccessSettings.h"

// The colours that carry meaning in play, one set per colour-vision choice: numbered plates,
// the two sides of a match, target rings, fruit against bomb, the wind sign, the item buttons and
// the ladder's open and locked levels. Every view and look reads them here, so a palette is data
// in this one place. `pairs()` lists what must stay apart and by how much lightness.
struct Palette {
    glm::vec4 plateA, plateB, plateNumber, board;
    glm::vec4 sideOne, sideTwo;
    glm::vec4 ringA, ringB;
    glm::vec4 fruitBig, fruitMiddle, fruitSmall, bomb;
    glm::vec4 windSign;
    glm::vec4 itemFree;
    glm::vec4 levelOpen, levelLocked;
    // The safe palettes also mark by shape what colour alone told apart (each side's symbol,
    // the bomb's fuse).
    bool marks;

    static const Palette& of(AccessSettings::ColorVision v);
    // The palette of the stored choice.
    static const Palette& current();

    // Colours a pair is checked against that no palette changes.
    static constexpr glm::vec4 GROUND{0.33f, 0.68f, 0.22f, 1.0f}; // the grass behind the wind sign
    static constexpr glm::vec4 LABEL{1.0f, 1.0f, 1.0f, 1.0f};     // white text on a badge, a side's badge

    // Two colours of a palette that must differ in lightness by at least `minLightness` (CIE
    // L*, 0..100). A member pointer of null stands for the fixed colour `fixed`.
    struct Pair {
        const char* name;
        glm::vec4 Palette::*a;
        glm::vec4 Palette::*b;
        glm::vec4 fixed;
        float minLightness;
        glm::vec4 second(const Palette& p) const { return b ? p.*b : fixed; }
    };
    static const std::vector<Pair>& pairs();

    // CIE L* of an sRGB colour (D65), 0 black to 100 white.
    static float lightness(glm::vec4 srgb);
};
