// The settings' reward code played through `lobtoss script` in its own process: the code typed
// into its field, sent through the bridge, and the desktop host's sandbox answering it.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"

namespace {

class SettingsScriptTest : public WorldFixture {
protected:
    struct Run {
        int status = -1;
        std::vector<nlohmann::json> states; // one per `print state`
        std::string lastError;
    };

    Run play(const std::string& script)
    {
        const char* content = std::getenv("LOBTOSS_CONTENT_DIR");
        EXPECT_TRUE(content) << "the test needs the built content";
        const auto text = dataDir() / "script.txt", err = dataDir() / "stderr.txt";
        std::filesystem::create_directories(dataDir() / "game");
        std::ofstream(text) << script;
        const std::string cmd = "LANG=en_US.UTF-8 LOBTOSS_DATA_DIR=" + (dataDir() / "game").string() + " " + LOBTOSS_EXE +
                                " script --content " + (content ? content : "") + " " + text.string() + " 2>" + err.string();
        Run r;
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        std::string out;
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.front() == '{')
                r.states.push_back(nlohmann::json::parse(line));
        std::ifstream in(err);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("lobtoss script:", 0) == 0)
                r.lastError = line;
        return r;
    }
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
