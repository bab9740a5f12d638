/*
 * Runs the game's script command in a child process, with a saved profile and a script text
 * written first, and checks the exit status and the JSON states the child prints. A test calls
 * writeProfile to set the progress the child will find, then script, which waits for the child to
 * end and returns a Run. The child's data folder stays in place between two script calls of one
 * test, so what the first run saved, such as a gift already taken, is there for the next. The
 * tests index into the states in the order of the script's `print state` lines.
 */
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "services/Def.h"
#include "support/app/GameSceneFixture.h"

namespace {

// `lobtoss script` in its own process, started on the main menu as a player starts, over the
// fixture's small levels and a profile written for the case.
class MenuScriptTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // One can on a stand twelve metres out: the bot's first ball clears it.
        for (int n = 1; n <= 6; ++n)
            writeLevel(n, GameManager::CAN, 3, {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN, {0, 1.05f, 12}}});
    }

    // A folder of its own, so the child's profile does not mix with the script, the error output
    // and the level content that lie directly under the fixture's data folder.
    std::filesystem::path childData() const { return dataDir() / "child"; }

    // The child's profile: levels up to `clearLevel` cleared with `stars` each.
    void writeProfile(int clearLevel, int stars)
    {
        PlayerInfo::Saved s;
        // Parsing an empty JSON object fills the record with what readSaved gives for absent
        // fields, so just the progress has to be set below. A failed ASSERT leaves this helper but
        // not the test that called it.
        ASSERT_TRUE(PlayerInfo::readSaved("{}", s, nullptr));
        s._clearLevel = clearLevel;
        // Level n has its stars at index n - 1: writeProfile(2, 3) gives 3, 3, 0, 0 and so on.
        // clearLevel must not exceed MAX_STAGE, or the loop would write past the end.
        s._clearGrade.assign(static_cast<std::size_t>(Def::MAX_STAGE), 0);
        for (int i = 0; i < clearLevel; ++i)
            s._clearGrade[static_cast<std::size_t>(i)] = stars;
        engine::Files::makeDirectories(childData().string());
        ASSERT_TRUE(engine::Files::writeAtomic((childData() / "player.dat").string(),
                                               PlayerInfo::encodeSaveFile(PlayerInfo::writeSaved(s))));
    }

    struct Run {
        // Stays -1 for a child that could not be started or was ended by a signal, so it never
        // passes for an exit status.
        int status = -1;
        std::vector<nlohmann::json> states;
        std::string lastError;
    };
    Run script(const std::string& text)
    {
        const std::filesystem::path file = dataDir() / "script.txt", err = dataDir() / "stderr.txt";
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before the child opens it.
        std::ofstream(file) << text;
        // The variable in front of the command is set for the child alone. Its standard error goes
        // to a file, which leaves one pipe to read and keeps log lines out of the JSON.
        const std::string cmd = "LOBTOSS_DATA_DIR=" + childData().string() + " " + LOBTOSS_EXE + " script --content " +
                                (dataDir() / "content").string() + " " + file.string() + " 2>" + err.string();
        Run r;
        std::string out;
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[1024];
        // A state line longer than the buffer arrives in pieces; joining them first and splitting
        // into lines afterwards keeps its JSON whole.
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                r.states.push_back(nlohmann::json::parse(line));
        // Read after pclose, when the child has ended and its messages are complete. Lines that
        // start with [info] are passed over, so an ordinary log line does not hide the error.
        std::ifstream in(err);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.rfind("[info]", 0) != 0)
                r.lastError = line;
        return r;
    }
};

TEST_F(MenuScriptTest, FromTheMenuUpTheLadderToLevelThreeClearedAndOnToLevelFour)
{
    // With levels 1 and 2 cleared, level 3 is the next one the ladder lets the player start.
    writeProfile(2, 3);
    const Run r = script(R"(# a new day: the gift first
expect screen MainScene
expect popup AttendancePopup
press BtnAttendanceOk
until popup none 2
print state
press BtnStage
expect screen StageSelect
press Level3
expect screen IngameScene
print state
throw
until popup GameoverPopup 30
print state
press BtnNext
until popup MissionPopup 5
press BtnMission
until popup none 5
print state
throw
until popup GameoverPopup 30
press BtnMain
until popup none 5
expect screen MainScene
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    // The five states are the menu after the gift, level 3 before the throw, its result, level 4
    // before its throw, and the menu again.
    ASSERT_EQ(r.states.size(), 5u);
    EXPECT_EQ(r.states[0]["screens"], nlohmann::json::array({"MainScene"}));
    EXPECT_EQ(r.states[1]["level"], 3);
    EXPECT_EQ(r.states[1]["mode"], "STAGE");
    EXPECT_EQ(r.states[1]["screens"], nlohmann::json::array({"MainScene", "IngameScene"})) << "the ladder gave way to the game";
    EXPECT_TRUE(r.states[2]["gameOver"].get<bool>());
    EXPECT_GE(r.states[2]["stars"].get<int>(), 1);
    EXPECT_EQ(r.states[3]["level"], 4);
    // The next level runs in the scene of the finished one, so its result must have been reset.
    EXPECT_FALSE(r.states[3]["gameOver"].get<bool>());
    EXPECT_EQ(r.states[4]["screens"], nlohmann::json::array({"MainScene"})) << "Home steps back down to the menu";
    EXPECT_EQ(r.states[0]["diamond"].get<int>(), r.states[4]["diamond"].get<int>()) << "one gift, paid at the first visit";
}

TEST_F(MenuScriptTest, TheLadderOpensAtTheNextLevelAndALockedOneDoesNotStart)
{
    writeProfile(4, 2);
    // Level 5 is next and open; 6 is locked: the press is taken but starts nothing (its notice is
    // MenusTest's), and the ladder stays.
    const Run locked = script("press BtnAttendanceOk\npress BtnStage\nexpect text Level5 5\nprint state\npress Level6\n"
                              "wait 0.5\nprint state\n");
    ASSERT_EQ(locked.status, 0) << locked.lastError;
    ASSERT_EQ(locked.states.size(), 2u);
    EXPECT_EQ(locked.states[1]["screens"], locked.states[0]["screens"]) << "the ladder stays";
    EXPECT_EQ(locked.states[1]["level"], locked.states[0]["level"]);
    // A second start on the same profile: the first run took the day's gift, so no popup covers
    // the menu and the script goes straight to the ladder.
    const Run open = script("press BtnStage\npress Level5\nprint state\n");
    ASSERT_EQ(open.status, 0) << open.lastError;
    ASSERT_EQ(open.states.size(), 1u);
    EXPECT_EQ(open.states[0]["level"], 5);
    EXPECT_EQ(open.states[0]["screens"].back(), "IngameScene");
}

TEST_F(MenuScriptTest, ATwoPlayerGameFromTheMenuPlaysToItsResultAndHomeReturns)
{
    writeProfile(0, 0);
    // The six throws are the whole game; the wait after them leaves time for the last ball to
    // settle and the result to open.
    const Run r = script(R"(press BtnAttendanceOk
press BtnTwoPlayer
expect screen IngameScene
print state
throw
throw
throw
throw
throw
throw
until popup GameoverPopup 60
print state
press BtnMain
until popup none 5
expect screen MainScene
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0]["mode"], "TWO_PLAYER");
    EXPECT_EQ(r.states[1]["mode"], "TWO_PLAYER");
    EXPECT_TRUE(r.states[1]["gameOver"].get<bool>());
    // The two scores are added because the test does not depend on which side hits something, just
    // that throws count.
    EXPECT_GT(r.states[1]["score"].get<int>() + r.states[1]["enemyScore"].get<int>(), 0);
}

TEST_F(MenuScriptTest, TheDailyGiftPaysOnceADayOnTheScriptsClock)
{
    writeProfile(0, 0);
    // Back to the menu by the ladder's Back: the menu opens again, as after a game.
    const std::string again = "press BtnStage\npress BtnBack\nexpect screen MainScene\n";
    // The gift is in the balance by the time its popup is open: the third state is printed before
    // its button is pressed and already holds 10 more. From 23:59 to 00:01 is two minutes, so the
    // calendar date decides and not the hours passed.
    const Run first = script("clock 2025-02-01 09:00\nexpect popup AttendancePopup\nprint state\npress BtnAttendanceOk\n"
                             "clock 2025-02-01 23:59\n" + again + "expect popup none\nprint state\n"
                             "clock 2025-02-02 00:01\n" + again + "expect popup AttendancePopup\nprint state\n");
    ASSERT_EQ(first.status, 0) << first.lastError;
    ASSERT_EQ(first.states.size(), 3u);
    const int before = first.states[0]["diamond"];
    EXPECT_EQ(first.states[1]["diamond"].get<int>(), before) << "later the same day";
    EXPECT_EQ(first.states[2]["diamond"].get<int>(), before + 10) << "the next day";

    // A second start on the same day, and one on a day set back: no gift.
    for (const char* day : {"2025-02-02 18:00", "2025-01-20 12:00"}) {
        // The saved profile has 2 February as its last gift day, though the first run ended with
        // that popup still open. A later hour of that day and an earlier date must both leave the
        // balance at before + 10.
        const Run r = script(std::string("clock ") + day + "\nexpect popup none\nprint state\n");
        ASSERT_EQ(r.status, 0) << day << ": " << r.lastError;
        EXPECT_EQ(r.states.at(0)["diamond"].get<int>(), before + 10) << day;
    }
}

} // namespace
