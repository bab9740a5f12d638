#include <gtest/gtest.h>

#include "engine/ui/TextShaper.h"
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
