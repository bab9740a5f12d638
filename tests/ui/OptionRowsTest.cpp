// The options page's rows: registered from any file, laid out by their order number, the four of
// colour vision, motion, captions and language among them.
#include "ui/popups/OptionRows.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

TEST(OptionRowsTest, RowsComeByOrderAndRowsOfOneOrderAsTheyRegistered)
{
    const auto names = [] {
        std::vector<std::string> out;
        for (const OptionRow& r : OptionRows::all())
            out.push_back(r.name);
        return out;
    };
    const std::vector<std::string> shipped = names();
    // The page's own four, in their order, whatever else registered.
    std::vector<std::string> own;
    for (const std::string& n : shipped)
        if (n == "BtnColorVision" || n == "BtnReducedMotion" || n == "BtnSoundCaptions" || n == "BtnLanguage")
            own.push_back(n);
    EXPECT_EQ(own, (std::vector<std::string>{"BtnColorVision", "BtnReducedMotion", "BtnSoundCaptions", "BtnLanguage"}));

    OptionRows::add({.order = 250, .name = "TestLate"});
    OptionRows::add({.order = 250, .name = "TestLater"});
    OptionRows::add({.order = -5, .name = "TestFirst"});
    const std::vector<std::string> now = names();
    ASSERT_EQ(now.size(), shipped.size() + 3);
    EXPECT_EQ(now.front(), "TestFirst");
    const auto at = [&](const char* n) { return std::find(now.begin(), now.end(), n) - now.begin(); };
    EXPECT_LT(at("BtnReducedMotion"), at("TestLate"));
    EXPECT_EQ(at("TestLate") + 1, at("TestLater"));
    EXPECT_LT(at("TestLater"), at("BtnSoundCaptions"));
}
