// Playing without a finger, through `lobtoss script` in a process of its own on the built content:
// the throwing keys, a game controller (SDL's virtual pad, read back through its controller API),
// the keys' focus over the menus, fingers of two players at once, the controls' settings and the
// aim guide, each kept in the settings file across runs.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"
#include "support/app/ScriptProcess.h"

namespace {

class ControlsScriptTest : public WorldFixture {
protected:
    using Run = ScriptRun;

    // Every run of a case shares one data folder, as launches of the game on one machine do.
    Run play(const std::string& script) { return runScriptProcess(LOBTOSS_EXE, dataDir(), dataDir() / "game", script); }
};

// Level 1's three cans stand on one stand: a hard throw a little above the top pair takes the
// two of them, a second one at the can left over clears the level.
constexpr const char* CLEAR_LEVEL_ONE = R"(level 1
wait 1
key down up
wait 0.3
key up up
key down space
wait 1.1
print state
key up space
wait 2
key down left
wait 0.15
key up left
key down down
wait 0.04
key up down
key down space
wait 1.1
key up space
until popup GameoverPopup 10
print state
)";

TEST_F(ControlsScriptTest, LevelOneIsClearedWithTheKeyboardAlone)
{
    const Run r = play(CLEAR_LEVEL_ONE);
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 2u);
    // Held for over a second the bar is full; the reticle went up from the middle.
    EXPECT_EQ(r.states[0]["aim"]["power"], 5);
    EXPECT_EQ(r.states[0]["aim"]["shown"], true);
    EXPECT_GT(r.states[0]["aim"]["y"].get<double>(), 0.7);
    EXPECT_EQ(r.states[1]["thrown"], 2);
    EXPECT_EQ(r.states[1]["gameOver"], true);
    EXPECT_GE(r.states[1]["stars"].get<int>(), 1);
}

// A short tap throws softly, a long hold hard; the power climbs a step a quarter second.
TEST_F(ControlsScriptTest, TheHeldPowerClimbsFromOneToFiveAndALetGoThrows)
{
    const Run r = play(R"(level 1
wait 1
key down space
print state
wait 0.3
print state
wait 0.5
print state
wait 1
print state
key up space
wait 0.5
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 5u);
    const int expected[] = {1, 2, 4, 5, 0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(r.states[i]["aim"]["power"], expected[i]) << i;
    EXPECT_EQ(r.states[3]["thrown"], 0);
    EXPECT_EQ(r.states[4]["thrown"], 1);
}

// Binding a key another action has swaps the two; the back key gives up waiting and leaves the
// page open; the keys are in the settings file, so the next launch throws with them; "Default
// keys" puts them back.
TEST_F(ControlsScriptTest, ThrowingKeysAreBoundInTheSettingsAndKeptForTheNextLaunch)
{
    const Run bind = play(R"(open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnControls
expect text BtnKeyThrowState Space
press BtnKeyThrow
expect text BtnKeyThrowState Press a key
key press enter
expect text BtnKeyThrowState Press a key
key press x
expect text BtnKeyThrowState X
expect stored KEY_THROW x
press BtnKeyAimLeft
key press x
expect text BtnKeyAimLeftState X
expect text BtnKeyThrowState ←
expect stored KEY_THROW left
expect stored KEY_AIM_LEFT x
press BtnKeyAimFar
key back
expect text BtnKeyAimFarState ↑
expect text TxtControlsTitle Controls
key back
expect popup OptionsPopup
)");
    ASSERT_EQ(bind.status, 0) << bind.lastError;

    const Run next = play(R"(level 1
wait 1
key down space
wait 0.5
key up space
wait 0.5
print state
key down left
wait 0.5
key up left
wait 0.5
print state
)");
    ASSERT_EQ(next.status, 0) << next.lastError;
    ASSERT_EQ(next.states.size(), 2u);
    EXPECT_EQ(next.states[0]["thrown"], 0); // Space does nothing now
    EXPECT_EQ(next.states[1]["thrown"], 1); // the left arrow throws

    const Run reset = play(R"(open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnControls
press BtnKeysReset
expect text BtnKeyThrowState Space
expect text BtnKeyAimLeftState ←
expect stored KEY_THROW
)");
    ASSERT_EQ(reset.status, 0) << reset.lastError;
}

// Off until the player turns it on; then shown in a single player's game, never in a game of two.
TEST_F(ControlsScriptTest, TheAimGuideIsOffByDefaultAndOnlyEverInASinglePlayersGame)
{
    const Run first = play(R"(level 1
wait 1
key press left
print state
open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnControls
expect text BtnAimGuideState Off
press BtnAimGuide
expect text BtnAimGuideState On
expect stored AIM_GUIDE 1
key back
wait 0.5
key back
wait 0.5
key back
until popup none 2
key press left
print state
)");
    ASSERT_EQ(first.status, 0) << first.lastError;
    ASSERT_EQ(first.states.size(), 2u);
    EXPECT_EQ(first.states[0]["aim"]["shown"], true);
    EXPECT_EQ(first.states[0]["aim"]["guide"], 0);
    EXPECT_GT(first.states[1]["aim"]["guide"].get<int>(), 0);

    const Run next = play(R"(level 1
wait 1
key press left
print state
mode two
until popup none 3
key press left
print state
)");
    ASSERT_EQ(next.status, 0) << next.lastError;
    ASSERT_EQ(next.states.size(), 2u);
    EXPECT_GT(next.states[0]["aim"]["guide"].get<int>(), 0);
    EXPECT_EQ(next.states[1]["aim"]["shown"], true);
    EXPECT_EQ(next.states[1]["aim"]["guide"], 0);
}

// A pad aims with its stick and cross, throws with A or the trigger, and its B is the back key.
TEST_F(ControlsScriptTest, AGameControllerAimsThrowsAndGoesBack)
{
    const Run r = play(R"(level 1
wait 1
pad axis lefty 1
wait 0.3
pad axis lefty 0
pad press right
print state
pad down a
wait 1.1
print state
pad up a
wait 1
print state
pad axis trigger 1
wait 0.3
pad axis trigger 0
wait 1
print state
pad press b
expect popup PausePopup
pad press down
print state
pad press b
until popup none 2
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 5u);
    EXPECT_NEAR(r.states[0]["aim"]["y"].get<double>(), 0.6 + 0.3 * 0.5, 0.03);
    EXPECT_GT(r.states[0]["aim"]["x"].get<double>(), 0.5);
    EXPECT_EQ(r.states[1]["aim"]["power"], 5);
    EXPECT_EQ(r.states[2]["thrown"], 1);
    EXPECT_EQ(r.states[3]["thrown"], 2);
    EXPECT_FALSE(r.states[4]["focus"].is_null()); // the cross moves the focus over the pause popup

    // On the stage ladder the pad works its cursor as the arrows do: the first push of the cross
    // puts it on the next level, A starts that level.
    const Run ladder = play(R"(clock 2027-01-04 12:00
profile clear 3
key back
until popup none 2
press BtnStage
wait 0.5
pad press up
pad press a
wait 0.5
expect popup MissionPopup
print state
)");
    ASSERT_EQ(ladder.status, 0) << ladder.lastError;
    ASSERT_EQ(ladder.states.size(), 1u);
    EXPECT_EQ(ladder.states[0]["level"], 4);
}

// The day's gift greets the first launch: the focus goes only to its button, and Enter takes it.
// Then Tab walks every button of the menu, round to the first; Enter presses the one in focus;
// inside a popup only the popup's own buttons take the focus; the back key closes it.
TEST_F(ControlsScriptTest, EveryMenuButtonIsReachedByTabAndPressedByEnter)
{
    std::string tabs = "clock 2027-01-04 12:00\nkey tab\nprint state\nkey tab\nprint state\nkey enter\nuntil popup none 3\n";
    for (int i = 0; i < 30; ++i)
        tabs += "key tab\nprint state\n";
    const Run walk = play(tabs);
    ASSERT_EQ(walk.status, 0) << walk.lastError;
    ASSERT_GT(walk.states.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(walk.states[i]["popups"], nlohmann::json::array({"AttendancePopup"}));
        EXPECT_EQ(walk.states[i]["focus"], "BtnAttendanceOk");
    }
    std::vector<std::string> order;
    for (std::size_t i = 2; i < walk.states.size(); ++i) {
        const auto& s = walk.states[i];
        ASSERT_FALSE(s["focus"].is_null());
        const std::string name = s["focus"];
        if (!order.empty() && name == order.front())
            break;
        ASSERT_EQ(std::count(order.begin(), order.end(), name), 0) << name << " came round before the first";
        order.push_back(name);
    }
    ASSERT_LT(order.size() + 2, walk.states.size()) << "the focus never came back to the first button";
    for (const char* wanted : {"BtnStage", "BtnSetting", "BtnTwoPlayer", "BtnShop"})
        EXPECT_NE(std::find(order.begin(), order.end(), wanted), order.end()) << wanted;

    const auto settings = std::find(order.begin(), order.end(), "BtnSetting");
    ASSERT_NE(settings, order.end());
    std::string script = "clock 2027-01-04 12:00\nexpect popup none\n";
    for (auto i = order.begin(); i <= settings; ++i)
        script += "key tab\n";
    script += "key enter\nwait 0.5\nexpect popup SettingPopup\nkey tab\nprint state\nkey down\nprint state\n"
              "key back\nuntil popup none 2\n";
    const Run press = play(script);
    ASSERT_EQ(press.status, 0) << press.lastError;
    ASSERT_EQ(press.states.size(), 2u);
    for (const auto& s : press.states) {
        ASSERT_FALSE(s["focus"].is_null());
        EXPECT_EQ(std::count(order.begin(), order.end(), s["focus"].get<std::string>()), 0)
            << s["focus"] << " is behind the popup";
    }
    EXPECT_NE(press.states[0]["focus"], press.states[1]["focus"]); // the arrow moved it
}

// A button the mouse or a finger pressed stays the UI's selection until the next press; the keys
// play on regardless: a throw on the throw lesson after its mission's start, Enter after a click.
// A finger's press in turn hides the ring.
TEST_F(ControlsScriptTest, KeysPlayOnAfterAPointerPressedAButton)
{
    const Run lesson = play(R"(stage 1
press BtnMission
wait 1.2
expect popup TutorialPopup
key down space
wait 0.5
key up space
wait 0.3
expect popup none
print state
)");
    ASSERT_EQ(lesson.status, 0) << lesson.lastError;
    ASSERT_EQ(lesson.states.size(), 1u);
    EXPECT_EQ(lesson.states[0]["thrown"], 1);

    const Run menu = play(R"(open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
press BtnControls
key tab
print state
key enter
expect stored AIM_GUIDE 1
tap 0.5 0.8
print state
)");
    ASSERT_EQ(menu.status, 0) << menu.lastError;
    ASSERT_EQ(menu.states.size(), 2u);
    EXPECT_EQ(menu.states[0]["focus"], "BtnAimGuide");
    EXPECT_TRUE(menu.states[1]["focus"].is_null()); // a finger takes over: the ring goes
}


// Two players on one device: the waiting player's finger rests on the screen, the thrower's
// lands on a ball after it and flicks; on the next turn both flick at once, each from a ball of
// the rack. One throw a turn, by the finger that took its ball first, and the turns go on.
TEST_F(ControlsScriptTest, TwoFingersAtOnceInAGameOfTwoNeitherTakesTheOthersBall)
{
    const Run r = play(R"(mode two
until popup none 3
touch down 1 0.85 0.5
touch down 0 0.5 0.08
touch move 0 0.5 0.4
touch move 1 0.85 0.55
touch move 0 0.5 0.7
touch up 0 0.5 0.7
touch up 1 0.85 0.55
wait 0.5
print state
until popup TurnPopup 10
until popup none 3
touch down 0 0.5 0.08
touch down 1 0.72 0.08
touch move 0 0.5 0.4
touch move 1 0.72 0.5
touch move 0 0.5 0.7
touch move 1 0.72 0.8
touch up 0 0.5 0.7
touch up 1 0.72 0.8
wait 0.5
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0]["thrown"], 1);
    EXPECT_EQ(r.states[1]["thrown"], 2);
    // Each turn's ball took a plate, for its own side.
    EXPECT_EQ(r.states[0]["score"], r.states[1]["score"]);
    EXPECT_GT(r.states[1]["enemyScore"].get<int>(), 0);
}

} // namespace
