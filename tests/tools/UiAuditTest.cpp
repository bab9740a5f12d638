#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "tools/UiAudit.h"

namespace {

// What the shaper turns into bold is not markup on screen; everything else with a tag's shape is,
// cut tags included (the item price once read "<B>30</B", its last bracket off the screen).
TEST(UiAuditTest, MarkupIsWhatTheShaperWouldDrawAsText)
{
    struct Case {
        const char* text;
        bool rich;
        bool markup;
    } cases[] = {
        {"<b>30</b>", true, false},  {"<B>30</B>", true, false},    {"💎 <B>30</B", true, true},
        {"<b>30</b>", false, true},  {"<i>x</i>", true, true},      {"a < b", true, false},
        {"3 <4", true, false},       {"line<br>two", true, true},         {"Level : 5", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiAudit::showsMarkup(c.text, c.rich), c.markup) << c.text << (c.rich ? " rich" : " plain");
}

// The shaper honours the bold tags in either case, so none of their letters are drawn.
TEST(UiAuditTest, BoldTagsInEitherCaseAreNotDrawn)
{
    engine::TextStyle style;
    for (const char* text : {"<b>30</b>", "<B>30</B>", "<B>30</b>"}) {
        const auto lines = engine::TextShaper::lines(text, style);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0], "30") << text;
    }
}

} // namespace

namespace {

class UiAuditSafeAreaTest : public WorldFixture {
protected:
    void TearDown() override
    {
        engine::Screen::setSafeInsets({});
        engine::Screen::setSize(720, 1280);
        WorldFixture::TearDown();
    }
};

// Under a notch only what bleeds to the edges on purpose, or covers most of the screen, may be
// drawn; a mark at the top edge is found, the same mark inside the safe area or bleeding is not.
TEST_F(UiAuditSafeAreaTest, WhatIsDrawnUnderTheNotchIsFound)
{
    using namespace engine;
    Screen::setSize(540, 1170);
    Canvas* canvas = ui::createCanvas("Canvas");
    Image* mark = ui::createImage("Mark", &canvas->transform(), glm::vec4(1.0f));
    ui::place(mark->gameObject(), {0.5f, 1.0f}, {0.0f, -10.0f}, {100.0f, 40.0f});
    const auto unsafe = [] {
        int n = 0;
        for (const UiAudit::Finding& f : UiAudit::inspect(false))
            n += f.kind == "unsafe";
        return n;
    };
    EXPECT_EQ(unsafe(), 0) << "no insets, nothing is outside";
    Screen::setSafeInsets({66, 0, 30, 0});
    EXPECT_EQ(unsafe(), 1);
    mark->getComponent<RectTransform>()->setBleeds(true);
    EXPECT_EQ(unsafe(), 0) << "a bleeding box reaches the edges on purpose";
    mark->getComponent<RectTransform>()->setBleeds(false);
    mark->getComponent<RectTransform>()->setAnchoredPosition({0.0f, -100.0f}); // canvas units of 0.75 px
    EXPECT_EQ(unsafe(), 0) << "below the notch";
    mark->getComponent<RectTransform>()->setAnchoredPosition({0.0f, -1520.0f});
    EXPECT_EQ(unsafe(), 1) << "over the home bar";
}

} // namespace
