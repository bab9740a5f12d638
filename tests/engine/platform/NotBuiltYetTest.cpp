/*
 * Checks that notBuiltYet logs and records each name once however often it is called, reading both
 * the captured log text and the list of reported names.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/NotBuiltYet.h"

using namespace engine;

namespace {

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too; text
    // without a match gives 0.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Something called every frame says it is not built once, and each unbuilt thing says so itself.
TEST(NotBuiltYetTest, SaysSoOncePerName)
{
    // Must exist before the calls below, since each name is logged on its first call alone.
    LogCapture log;
    for (const char* what : {"Probe::every frame", "Probe::every frame", "Probe::other", "Probe::every frame"})
        notBuiltYet(what);
    EXPECT_EQ(count(log.text(), "Probe::every frame: not built yet"), 1u) << log.text();
    EXPECT_EQ(count(log.text(), "Probe::other: not built yet"), 1u) << log.text();
    const auto reported = notBuiltYetReported();
    for (const char* what : {"Probe::every frame", "Probe::other"})
        EXPECT_EQ(std::count(reported.begin(), reported.end(), what), 1) << what;
}

} // namespace
