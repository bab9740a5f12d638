// What a phone's system does to a game in play, played through `lobtoss script` in its own process:
// sent away it pauses at once by the pause rules (never an online match, whose turn clock runs
// on), stops the music and writes the profile; back, the music plays and the pause popup waits;
// short of memory it drops its cached pictures and goes on drawing.
#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

class PhoneLifeScriptTest : public WorldFixture {
protected:
    ScriptRun play(const std::string& script)
    {
        return runScriptProcess(LOBTOSS_EXE, dataDir(), dataDir() / "game", script);
    }
};

TEST_F(PhoneLifeScriptTest, SentAwayTheGameStopsAtOnceByThePauseRules)
{
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"a level: the pause popup, the clock stopped, the music off, the profile written; back, the music "
         "and the popup still there",
         R"(level 929
wait 0.5
expect music playing
expect clock running
app focus-lost
expect popup PausePopup
expect clock stopped
expect music stopped
expect saved
app minimised
expect saved no
app focus-gained
expect saved no
expect popup PausePopup
expect music playing
expect clock stopped
press BtnContinue
wait 0.3
expect popup none
expect clock running
)"},
        {"two players on one device pause as a level does",
         R"(mode two
wait 1
app background
expect popup PausePopup
expect clock stopped
expect music stopped
app foreground
expect music playing
)"},
        {"an online match never pauses: its turn clock runs on while the game is away",
         R"(mode computer 2
until popup none 3
wait 0.5
app background
expect popup none
expect clock running
expect music stopped
expect saved
app foreground
expect music playing
)"},
        {"a popup already open: nothing more opens, the music still stops",
         R"(level 929
wait 0.3
open popup PausePopup
wait 0.3
app minimised
expect popup PausePopup
expect music stopped
app restored
expect music playing
)"},
        {"the menu under the day's gift: no pause, the music stops and comes back",
         R"(wait 0.3
app focus-lost
expect screen MainScene
expect popup AttendancePopup
expect music stopped
app focus-gained
expect music playing
)"},
    };
    for (const auto& c : cases) {
        const ScriptRun r = play(c.script);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.lastError;
    }
}

TEST_F(PhoneLifeScriptTest, ShortOfMemoryTheCachedPicturesGoAndTheViewsDrawOn)
{
    const ScriptRun r = play(R"(level 929
wait 0.5
app low-memory
wait 0.3
shot )" + (dataDir() / "after.png").string() + R"(
open popup PausePopup
wait 0.3
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["popups"].back(), "PausePopup");
    EXPECT_GT(std::filesystem::file_size(dataDir() / "after.png"), 1000u);
}

} // namespace
