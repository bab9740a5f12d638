// The settings' reward code played through `lobtoss script` in its own process: the code typed
// into its field, sent through the bridge, and the desktop host's sandbox answering it.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

class SettingsScriptTest : public WorldFixture {
protected:
    using Run = ScriptRun;

    Run play(const std::string& script) { return runScriptProcess(LOBTOSS_EXE, dataDir(), dataDir() / "game", script); }
};

} // namespace

// The sandbox's test code grants its 50 diamonds (typed in any case, corrected with Backspace);
// any other code, or the same code twice in a row, only what the host answers: nothing.
TEST_F(SettingsScriptTest, ARewardCodeIsTypedIntoItsFieldAndTheSandboxAnswersTheTestCode)
{
    const Run r = play(R"(profile clear 3
open popup SettingPopup
wait 0.5
print state
press BtnReward
expect text RewardCodeField |
type lobtoss-tesx
key backspace
type t
expect text RewardCodeField lobtoss-test|
press BtnRewardCodeSend
wait 0.2
expect text TxtReward You received 50 diamonds!
press BtnRewardClose
print state
press BtnReward
expect text RewardCodeField |
type NOT-A-CODE
key enter
wait 0.2
expect popup AlertPopup
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 3u);
    const int before = r.states[0]["diamond"];
    EXPECT_EQ(r.states[1]["diamond"], before + 50);
    EXPECT_EQ(r.states[2]["diamond"], before + 50);
}
