#include <gtest/gtest.h>

#include "engine/platform/Commands.h"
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

namespace {

TEST(SafeAreaTest, InsetsParseAsFourSizesAndNothingElse)
{
    const struct {
        const char* text;
        bool ok;
        Insets want;
    } cases[] = {
        {"66,0,30,0", true, {66, 0, 30, 0}},
        {"0,0,0,0", true, {}},
        {"12.5,4,0,4", true, {12.5f, 4, 0, 4}},
        {"4096,0,0,0", true, {4096, 0, 0, 0}},
        {"66,0,30", false, {}},
        {"66,0,30,0,1", false, {}},
        {"66,,30,0", false, {}},
        {"-1,0,0,0", false, {}},
        {" 1,0,0,0", false, {}},
        {"1e2,0,0,0", false, {}},
        {"0x10,0,0,0", false, {}},
        {"4097,0,0,0", false, {}},
        {"nan,0,0,0", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        Insets got{-1, -1, -1, -1};
        EXPECT_EQ(parseInsets(c.text, got), c.ok) << c.text;
        if (c.ok)
            EXPECT_TRUE(got == c.want) << c.text;
    }
}

TEST(SafeAreaTest, TheSafeAreaIsTheViewLessItsInsetsAndNeverTurnsInsideOut)
{
    Screen::setSize(540, 1170);
    Screen::setSafeInsets({66, 10, 30, 20});
    Rect a = Screen::safeArea();
    EXPECT_EQ(a.x, 20);
    EXPECT_EQ(a.y, 66); // from the top
    EXPECT_EQ(a.width, 510);
    EXPECT_EQ(a.height, 1074);
    // Insets larger than the view are held to a quarter of it at each edge.
    Screen::setSafeInsets({4000, 0, 4000, 0});
    a = Screen::safeArea();
    EXPECT_FLOAT_EQ(a.y, 1170 * 0.25f);
    EXPECT_FLOAT_EQ(a.height, 1170 * 0.5f);
    // They are kept across a resize: a phone turned over keeps its notch.
    Screen::setSafeInsets({66, 0, 30, 0});
    Screen::setSize(540, 960);
    EXPECT_EQ(Screen::safeArea().height, 960 - 96);
    Screen::setSafeInsets({});
    EXPECT_EQ(Screen::safeArea().height, 960);
    Screen::setSize(720, 1280);
}

} // namespace
