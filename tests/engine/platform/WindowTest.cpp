#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace engine {
// For the failure messages, found by argument lookup.
std::ostream& operator<<(std::ostream& out, const Viewport& v)
{
    return out << v.width << " x " << v.height << " at " << v.x << "," << v.y;
}
} // namespace engine

using namespace engine;

namespace {

TEST(FitViewportTest, ThePortraitGameShowsWholeInAWindowOfAnyShape)
{
    struct Case {
        int width, height;
        Viewport view;
    };
    for (const Case& c : {
             Case{540, 960, {0, 0, 540, 960}},      // the game's own shape
             Case{1080, 1920, {0, 0, 1080, 1920}},  // the same on a high-DPI drawable
             Case{900, 600, {281, 0, 338, 600}},    // landscape: bars left and right (337.5 rounds up)
             Case{1280, 800, {415, 0, 450, 800}},   // a full screen
             Case{1920, 1080, {656, 0, 608, 1080}}, // 607.5 rounds up
             Case{541, 960, {0, 0, 540, 960}},      // a pixel too wide: the odd pixel is a bar on the right
             Case{540, 1200, {0, 120, 540, 960}},   // very tall: bars above and below
             Case{300, 2000, {0, 733, 300, 533}},   // 533.3 rounds down
             Case{1, 1, {0, 0, 1, 1}},              // nothing rounds to nothing
             Case{0, 600, {0, 0, 0, 600}},          // minimised: no view
         }) {
        const Viewport v = fitViewport(c.width, c.height, 540, 960);
        EXPECT_EQ(v, c.view) << c.width << " x " << c.height;
        EXPECT_LE(v.x + v.width, c.width);
        EXPECT_LE(v.y + v.height, c.height);
    }
}

} // namespace
