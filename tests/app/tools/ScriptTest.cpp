/*
 * Tests the script language in two ways: inside this process, where a ScriptRunner drives the
 * fixture's scene and the tests can look at game objects, and through the command in a child
 * process, where exit status, output and error text count. SetUp registers the probe popups before
 * a script can open them and sees that loaded scenes have a canvas to show them on; TearDown takes
 * that hook away again. Error texts are compared from their start, line number included, so tests
 * that feed single lines keep the count themselves.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/UIScreens.h"
#include "engine/object/Templates.h"
#include "engine/ui/UI.h"
#include "support/app/GameSceneFixture.h"
#include "tools/ScriptRunner.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace {

// Adds nothing to UIScreen; it is there so a bare object can be marked as a popup.
class ProbeView : public UIScreen {};

// A button that counts its clicks on its label and notes which pointer gave the last one.
class ProbeButton : public Component, public IPointerClickHandler {
public:
    // Static because the popup is built from its template and the tests hold no pointer to the
    // button. The values outlive a test, so SetUp resets them.
    static inline int clicks = 0;
    // -1 until a first click; the first finger is pointer 0.
    static inline int pointer = -1;
    // Has to be set before the first click, as onPointerClick uses it unchecked; probePopup does
    // so when it builds the button.
    Text* label = nullptr;
    void onPointerClick(PointerEventData& e) override
    {
        pointer = e.pointerId;
        // Counts first and then writes, so the first click reads "pressed 1" in place of the
        // starting "pressed 0".
        label->setText("pressed " + std::to_string(++clicks));
    }
};

// A popup that lies over the whole screen, as every popup does, so nothing under it takes a press.
GameObject* popupView()
{
    // The image stretched over the root is what catches the presses, and its name, Background, is
    // the one the "is covered by" error reports.
    GameObject* root = ui::createObject("View", nullptr);
    ui::stretch(*root);
    root->addComponent<ProbeView>()->setIsPopup(true);
    ui::stretch(ui::createImage("Background", &root->transform(), {0, 0, 0, 0.5f})->gameObject());
    return root;
}

GameObject* probePopup()
{
    GameObject* root = popupView();
    Image* button = ui::createImage("ProbeButton", &root->transform(), {1, 1, 1, 1});
    // The anchor is also the place the test taps: `tap 0.5 0.3` hits this button without using its
    // name.
    ui::place(button->gameObject(), {0.5f, 0.3f}, {0, 0}, {300, 120});
    Text* label = ui::createText("ProbeLabel", &root->transform(), "pressed 0");
    ui::place(label->gameObject(), {0.5f, 0.6f}, {0, 0}, {400, 80});
    button->gameObject().addComponent<ProbeButton>()->label = label;
    return root;
}

class ScriptTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // The game's own views where they are built; plain stand-ins where they are not yet.
        for (const char* name : {UIScreens::POPUP_GAMEOVER, UIScreens::POPUP_CONTINUE}) {
            // A popup the game has registered is left alone, so the real view is tested wherever
            // there is one.
            if (!Templates::has(std::string("UI/Popup/") + name))
                Templates::registerTemplate(std::string("UI/Popup/") + name, popupView);
        }
        Templates::registerTemplate("UI/Popup/ScriptProbePopup", probePopup);
        Templates::registerTemplate("UI/Popup/ScriptCoverPopup", popupView);
        // A `level` line loads a fresh scene, which may come without a canvas. The handler then
        // adds the UIScreen and UIPopup objects, and it leaves a scene that already has a UIPopup
        // as it is, so there are never two from here.
        _sceneHandle = SceneManager::sceneLoaded().subscribe([](const std::string&) {
            if (GameObject::find("UIPopup"))
                return;
            Canvas* canvas = ui::createCanvas("Canvas");
            ui::stretch(*ui::createObject("UIScreen", &canvas->transform()));
            ui::stretch(*ui::createObject("UIPopup", &canvas->transform()));
        });
        ProbeButton::clicks = 0;
        ProbeButton::pointer = -1;
    }

    void TearDown() override
    {
        // Without this the handler would stay subscribed and go on adding canvases to scenes
        // loaded by later tests in this process.
        SceneManager::sceneLoaded().unsubscribe(_sceneHandle);
        GameSceneFixture::TearDown();
    }

    // One can on a stand twelve metres out, and two on pillars the bot cannot clear with one ball.
    static std::vector<Placed> oneCan() { return {{Obstacle::PANEL_H, {0, 1.0f, 12}}, {Obstacle::CAN, {0, 1.05f, 12}}}; }
    // The cans stand 5 metres apart sideways and 6 in depth. With a limit of one ball a can is
    // still standing at the end, which is how the losing case is made.
    static std::vector<Placed> twoFarCans()
    {
        return {{Obstacle::PILLAR, {-2.5f, -0.15f, 9}}, {Obstacle::CAN, {-2.5f, 1.85f, 9}},
                {Obstacle::PILLAR, {2.5f, -0.15f, 15}}, {Obstacle::CAN, {2.5f, 1.85f, 15}}};
    }

    // The command in its own process on the fixture's levels: exit status, standard output and
    // the last line of standard error.
    struct Run {
        int status = -1;
        std::string out, lastError;
    };
    // With "-" the script is sent through standard input. Any other value goes into the shell line
    // as it is, so a caller can pass a path, a redirection or even a second command, and `script`
    // is then not used.
    Run command(const std::string& script, const std::string& file = "-")
    {
        const std::filesystem::path text = dataDir() / "script.txt", err = dataDir() / "stderr.txt";
        std::ofstream(text) << script;
        const std::string cmd = "LOBTOSS_DATA_DIR=" + (dataDir() / "child").string() + " " + LOBTOSS_EXE +
                                " script --content " + (dataDir() / "content").string() + " " +
                                (file == "-" ? "- < " + text.string() : file) + " 2>" + err.string();
        // Keeps status -1 if the child cannot be started or is ended by a signal.
        Run r;
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p))
            r.out += buf;
        const int rc = p ? pclose(p) : -1;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        // pclose has waited for the child, so the error file is complete here.
        std::ifstream in(err);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                r.lastError = line;
        return r;
    }

    // Expects each line of output to be JSON and throws on one that is not, so it suits scripts
    // that print nothing but states.
    static std::vector<nlohmann::json> states(const std::string& out)
    {
        std::vector<nlohmann::json> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(nlohmann::json::parse(line));
        return v;
    }

    std::uint64_t _sceneHandle = 0;
};

TEST_F(ScriptTest, TheBotsThrowsPlayALevelToItsResult)
{
    const struct {
        int level, limit;
        std::vector<Placed> objects;
        std::string script, error, popup;
    } cases[] = {
        {1, 3, oneCan(), "level 1\nthrow\nuntil popup GameoverPopup 20\nprint state\n", "", "GameoverPopup"},
        {2, 1, twoFarCans(), "level 2\nthrow\nuntil popup ContinuePopup 20\nprint state\n", "", "ContinuePopup"},
        {3, 3, oneCan(), "level 3\nthrow # the only can\nuntil popup GameoverPopup 20\nprint state\nthrow\n",
         "line 5: throw: the game is over", "GameoverPopup"},
    };
    // The levels are all written before the first script runs, since a `level` line reads them by
    // number.
    for (const auto& c : cases)
        writeLevel(c.level, GameManager::CAN, c.limit, c.objects);
    for (const auto& c : cases) {
        std::ostringstream out;
        ScriptRunner runner(out);
        std::istringstream in(c.script);
        std::string error;
        // Loading reads the script and running carries it out, so the error of the third case has
        // to come from run and not from here.
        ASSERT_TRUE(runner.load(in, &error)) << error;
        EXPECT_EQ(runner.run(&error), c.error.empty()) << c.level << ": " << error;
        // With no error expected this compares nothing with nothing and passes; the line above it
        // is then the real check.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.level;
        // Parses the output as a single value, which works because each of the scripts has exactly
        // one `print state`.
        const auto state = nlohmann::json::parse(out.str());
        EXPECT_EQ(state["popups"].back(), c.popup) << c.level;
        EXPECT_EQ(state["level"], c.level);
        EXPECT_EQ(state["balls"], c.limit - 1) << c.level;
        EXPECT_TRUE(state["gameOver"].get<bool>());
        EXPECT_EQ(Game::Instance()->isWin, c.popup == "GameoverPopup" ? Def::WIN : Def::LOSE) << c.level;
    }
}

TEST_F(ScriptTest, FingersThrowOnTheRackAndPressButtonsThroughTheEventSystem)
{
    writeLevel(1, GameManager::CAN, 5, oneCan());
    std::ostringstream out;
    ScriptRunner runner(out);
    std::string error;
    // runLine is told the line's number and puts it in its error, so this counter has to go up
    // with each line that is run.
    int n = 0;
    auto run = [&](const std::string& line) { return runner.runLine(line, ++n, &error); };
    // Reads the state directly and leaves `out` alone, so that the one `print state` further down
    // can be parsed by itself.
    auto ballsLeft = [] { return nlohmann::json::parse(ScriptRunner::state())["balls"]; };
    ASSERT_TRUE(run("level 1")) << error;
    balls = BallManager::Instance(); // the level came with a fresh scene
    // From the waiting ball nearest the middle straight up the screen: a flick.
    glm::vec2 ball = onScreen(waiting().front()->transform().position());
    for (Ball* b : waiting()) {
        const glm::vec2 p = onScreen(b->transform().position());
        if (std::abs(p.x - 0.5f) < std::abs(ball.x - 0.5f))
            ball = p;
    }
    std::ostringstream flick;
    // The same x at both ends makes it straight, and 0.15 seconds up to 0.6 of the screen makes it
    // fast enough to count as a throw.
    flick << "swipe " << ball.x << " " << ball.y << " " << ball.x << " 0.6 0.15";
    // The second of waiting lets the throw be carried out before the balls are counted: 5 becomes
    // 4.
    ASSERT_TRUE(run(flick.str()) && run("wait 1")) << error;
    EXPECT_EQ(ballsLeft(), 4) << flick.str();

    // The button is pressed once by name and once by its place on the screen. Both have to arrive
    // as clicks, which takes the label from 0 to 1 and then to 2.
    for (const char* line : {"open popup ScriptProbePopup", "expect popup ScriptProbePopup",
                             "expect text ProbeLabel pressed 0", "press ProbeButton", "expect text ProbeLabel pressed 1",
                             "tap 0.5 0.3", "expect text ProbeLabel pressed 2"})
        ASSERT_TRUE(run(line)) << error;
    EXPECT_EQ(ProbeButton::clicks, 2);
    EXPECT_EQ(ProbeButton::pointer, 0) << "pressed by the first finger, not by a shortcut into the handler";
    // The very swipe that threw a ball before is made again with the popup open, so the popup is
    // the one thing that can stop it.
    ASSERT_TRUE(run(flick.str()) && run("wait 1") && run("print state")) << error;
    const auto state = nlohmann::json::parse(out.str());
    EXPECT_EQ(state["balls"], 4) << "a flick that begins on the popup never reaches the rack";
    EXPECT_EQ(state["popups"], nlohmann::json::array({"ScriptProbePopup"}));

    // The cases share one scene and build on each other, so their order matters: the label still
    // reads 2 from the presses above, and the cover popup opened in the third case is the top one
    // the fifth finds.
    const struct {
        std::vector<std::string> lines;
        std::string error;
    } failures[] = {
        {{"press NoSuchButton"}, "press NoSuchButton: no active button named 'NoSuchButton' (buttons: ProbeButton)"},
        {{"open popup NotAPopup"}, "open popup NotAPopup: no popup named 'NotAPopup' (there are: "},
        {{"open popup ScriptCoverPopup", "press ProbeButton"}, "press ProbeButton: 'ProbeButton' is covered by 'Background' of ScriptCoverPopup"},
        {{"expect text ProbeLabel pressed 9"}, "expect text ProbeLabel pressed 9: 'ProbeLabel' reads 'pressed 2'"},
        {{"expect popup ScriptProbePopup"}, "expect popup ScriptProbePopup: top popup ScriptCoverPopup of [ScriptProbePopup, ScriptCoverPopup]"},
    };
    for (const auto& f : failures) {
        // Holds the result of the last line of a case, which is the one that must fail; the lines
        // before it just set the scene.
        bool ok = true;
        for (const std::string& line : f.lines)
            ok = runner.runLine(line, ++n, &error);
        EXPECT_FALSE(ok) << f.error;
        // n is now the number of the failing line. Just the start is compared, so the list of
        // popup names after "there are: " may grow.
        const std::string expected = "line " + std::to_string(n) + ": " + f.error;
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
    EXPECT_EQ(ProbeButton::clicks, 2) << "the covered button took no press";
}

TEST_F(ScriptTest, AFailedOrBadLineExitsOneNamingItsLine)
{
    writeLevel(1, GameManager::CAN, 5, oneCan());
    // Blank lines and comments count in the numbering: in the case with "# nothing yet" the
    // failing line is the fourth. Some of these lines are wrong as written, others can be read but
    // fail when they run, and both kinds must end the same way.
    const struct {
        std::string script, error;
    } cases[] = {
        {"print state\njump 3\n", "line 2: no line 'jump 3' (lines: level N, mode two|computer [LEVEL], press NAME"},
        {"mode three\n", "line 1: mode: two or computer expected, saw 'three'"},
        {"mode computer 9\n", "line 1: mode: a computer level from 0 to 4 expected, saw '9'"},
        {"mode two 2\n", "line 1: mode: a computer level from 0 to 4 expected, saw '2'"},
        {"swipe 0.5 0.1 0.5\n", "line 1: expected 'swipe X1 Y1 X2 Y2 SECONDS', saw 'swipe 0.5 0.1 0.5'"},
        {"level 1\ntap 1.5 0.2\n", "line 2: tap: a screen fraction from 0 to 1 expected, saw '1.5'"},
        {"level 99\n", "line 1: level 99: no level 99 under "},
        {"level 1\n\n# nothing yet\nexpect popup GameoverPopup\n", "line 4: expect popup GameoverPopup: no popup open"},
        {"level 1\nuntil popup GameoverPopup 0.5\n", "line 2: until popup GameoverPopup 0.5: not open after 0.5 s; no popup open"},
        {"level 1\nexpect text NoSuchLabel hello\n", "line 2: expect text NoSuchLabel hello: no active object named 'NoSuchLabel'"},
    };
    for (const auto& c : cases) {
        const Run r = command(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        // 16 is the length of "lobtoss script: ", so the comparison ends with the expected text
        // and what follows it is left open.
        EXPECT_EQ(r.lastError.substr(0, c.error.size() + 16), "lobtoss script: " + c.error) << c.script;
        // The first case shows this best: its `print state` is valid, yet nothing is printed,
        // because the bad second line stops the script before the first one runs.
        EXPECT_EQ(r.out, "") << "checked before anything ran: " << c.script;
    }
    // A script that cannot be opened gives 2, which tells it apart from a script with a bad or
    // failing line.
    EXPECT_EQ(command("level 1\n", (dataDir() / "missing.txt").string()).status, 2);
}

// What a script is read from is bounded as every reader is: regular files of script size, lines
// of at most MAX_LINE characters; a pipe is read a line at a time, each run as it arrives.
TEST_F(ScriptTest, ScriptsAreReadWithinBoundsAndPipesStream)
{
    writeLevel(1, GameManager::CAN, 5, oneCan());
    const std::string dir = dataDir().string();
    // Nobody writes to this pipe, so a command that opened it for reading in the usual way would
    // wait for good and hang the test.
    ASSERT_EQ(::mkfifo((dataDir() / "fifo").c_str(), 0600), 0);
    // One character over the limit and made of line breaks alone, so no line is too long and the
    // size by itself must be the reason.
    std::ofstream(dataDir() / "big.txt") << std::string(ScriptRunner::MAX_FILE + 1, '\n');
    // The word and its space take 5 characters, so with MAX_LINE zeros the line is 5 over the
    // limit, although its number is a plain zero.
    std::ofstream(dataDir() / "long.txt") << "wait " << std::string(ScriptRunner::MAX_LINE, '0') << "\n";
    // Status 2 stands for a source that is not read at all, 1 for a line that is refused. Zeros
    // through standard input hold no line break, so there the line limit is what ends the reading.
    const struct {
        std::string script, file;
        int status;
        std::string error;
    } cases[] = {
        {"", dir, 2, "a folder"},
        {"", dir + "/fifo", 2, "not a regular file"},
        {"", "/dev/zero", 2, "not a regular file"},
        {"", "- < /dev/zero", 1, "line 1: longer than 4096 characters"},
        {"", dir + "/big.txt", 2, "larger than"},
        {"", dir + "/long.txt", 1, "line 1: longer than 4096 characters"},
        {"store repeat 999999999999\n", "-", 1, "line 1: store repeat: a count from 0 to 1000 expected"},
        {"store repeat -1\n", "-", 1, "line 1: store repeat: a count from 0 to 1000 expected"},
        {"clock +-5\n", "-", 1, "line 1: clock: +SECONDS expected"},
        {"clock +99999999999\n", "-", 1, "line 1: clock: +SECONDS expected"},
    };
    for (const auto& c : cases) {
        // The script text matters just in the cases with "-"; the others name their own source.
        const Run r = command(c.script, c.file);
        EXPECT_EQ(r.status, c.status) << c.file << " " << c.script;
        EXPECT_NE(r.lastError.find(c.error), std::string::npos) << c.file << " " << c.script << ": " << r.lastError;
        EXPECT_EQ(r.out, "");
    }
    // Through a pipe the first line has run when the second turns out bad.
    const Run piped = command("", "- < /dev/null; printf 'level 1\\nprint state\\njump 3\\n' | " + std::string(LOBTOSS_EXE) +
                                      " script --content " + dir + "/content -");
    // The shell reports the status of the last command on its line, which is the run fed by
    // printf. The first run has an empty script and prints nothing, and the error file belongs to
    // the last run.
    EXPECT_EQ(piped.status, 1);
    // One state came out before the bad third line, whereas a regular file with a bad line prints
    // none.
    EXPECT_EQ(states(piped.out).size(), 1u) << piped.out;
    EXPECT_EQ(piped.lastError.rfind("lobtoss script: line 3: no line 'jump 3'", 0), 0u) << piped.lastError;
}

TEST_F(ScriptTest, PrintStateAndAPictureThroughTheCommand)
{
    writeLevel(1, GameManager::CAN, 5, oneCan());
    const std::string png = (dataDir() / "frame.png").string();
    // The picture comes last because it needs OpenGL: if that is missing, both states have been
    // printed already and can still be checked.
    const Run r = command("level 1\nprint state\nthrow\nwait 1\nprint state\nshot " + png + "\n");
    const auto s = states(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out << r.lastError;
    for (const char* key : {"scene", "screens", "popups", "mode", "level", "score", "enemyScore", "balls", "time", "gold",
                            "diamond", "stars"})
        EXPECT_TRUE(s[0].contains(key)) << key;
    EXPECT_EQ(s[0]["scene"], "GameScene");
    EXPECT_EQ(s[0]["mode"], "STAGE");
    EXPECT_EQ(s[0]["level"], 1);
    EXPECT_TRUE(s[0]["popups"].is_array() && s[0]["screens"].is_array());
    EXPECT_EQ(s[0]["balls"], 5);
    EXPECT_EQ(s[1]["balls"], 4);
    // The throw itself takes some time besides the second of waiting, so a difference from 0.4 to
    // 1.6 is accepted.
    EXPECT_NEAR(s[1]["time"].get<double>() - s[0]["time"].get<double>(), 1.0, 0.6) << "a throw and a second of game time";
    // Skips just for this one message, and after the state checks have been made; another failure
    // is caught by the next line.
    if (r.status == 1 && r.lastError.find("no offscreen OpenGL") != std::string::npos)
        GTEST_SKIP() << r.lastError;
    ASSERT_EQ(r.status, 0) << r.lastError;
    // A PNG of the command's 540 x 960 screen.
    std::ifstream f(png, std::ios::binary);
    // The first 24 bytes of a PNG are its 8-byte signature, the length and type of the first
    // chunk, 4 bytes each, and then width and height.
    std::vector<unsigned char> head(24);
    f.read(reinterpret_cast<char*>(head.data()), 24);
    // The stream is good only if all 24 bytes could be read, so a missing or cut file stops here.
    ASSERT_TRUE(f) << png;
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // PNG stores its numbers with the highest byte first. The width 540 is 0, 0, 2, 28, as 2 * 256
    // + 28 = 540.
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
}

// The lines that open a game as a player meets it: `stage N` a first start with its mission
// popup (and the lesson of level 1 after it), `challenge` the challenge popup and its run; a
// plain `level N` starts past the mission.
TEST_F(ScriptTest, StageAndChallengeLinesOpenTheMissionAndTheChallengeRun)
{
    writeLevel(1, GameManager::CAN, 5, oneCan());
    writeLevel(2, GameManager::CAN, 4, oneCan());
    // Challenge steps are stored as levels under numbers given by getChallengeIndex. Two are
    // needed, since clearing the first leads on to the second.
    writeLevel(GameManager::getChallengeIndex(1), GameManager::CAN, 5, oneCan());
    writeLevel(GameManager::getChallengeIndex(2), GameManager::CAN, 5, oneCan());
    // One child goes through all the ways in, one after the other, so each opening line also has
    // to work while another game is running. The throw in level 1 must close the lesson, and the
    // last `until` waits for the clear popup to go before the state is printed.
    const Run r = command("level 2\nexpect popup none\n"
                          "stage 2\nexpect popup MissionPopup\npress BtnMission\n"
                          "expect popup none\n"
                          "stage 1\npress BtnMission\nexpect popup TutorialPopup\nthrow\nexpect popup none\n"
                          "challenge\nexpect popup ChallengePopup\npress BtnStartChallenge\nexpect screen IngameScene\n"
                          "throw\nuntil popup ChallengeClearPopup 20\nuntil popup none 3\nprint state\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    const auto s = states(r.out);
    ASSERT_EQ(s.size(), 1u) << r.out;
    EXPECT_EQ(s[0]["mode"], "CHALLENGE");
    // In a challenge the state's level is the step, not the number the level is stored under.
    EXPECT_EQ(s[0]["level"], 2) << "the clear popup led on to the second step";
    EXPECT_GT(s[0]["score"].get<int>(), 0);
    // Zero is refused when the line is read, as ladder levels are counted from 1.
    EXPECT_EQ(command("stage 0\n").lastError, "lobtoss script: line 1: stage: a level number from 1 expected, saw '0'");
}

} // namespace
