// The level editor as a script drives it, in a process of its own: a level of each kind made,
// saved, proved by the bot and played; shared as one file and read back; a level the bot cannot
// clear names what it could not reach.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/CustomLevel.h"
#include "core/LevelFile.h"
#include "engine/platform/Files.h"
#include "support/app/ScriptProcess.h"

namespace fs = std::filesystem;

namespace {

class EditorScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("lobtoss-editor-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path data() const { return dir / "data"; }
    fs::path levels() const { return data() / "levels"; }
    ScriptRun script(const std::string& text) { return runScriptProcess(LOBTOSS_EXE, dir / "scratch", data(), text); }

    // `lobtoss ARGS`: the exit status, and stdout and stderr together.
    int lobtoss(const std::string& args, std::string* output = nullptr)
    {
        const std::string cmd = "LOBTOSS_DATA_DIR=" + data().string() + " " + LOBTOSS_EXE + " " + args + " 2>&1";
        std::FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        if (output)
            *output = out;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    fs::path dir;
};

} // namespace

TEST_F(EditorScriptTest, ALevelOfEachKindIsMadeSavedProvedAndPlayed)
{
    struct Case {
        const char* mode;
        const char* lines; // what is placed and set, after `edit new MODE`
    };
    const Case cases[] = {
        {"can", "edit place PILLAR 0 10\nedit place PANEL_H 0 10\nedit place CAN -0.3 10\nedit place CAN 0.3 10\n"
                "edit place CAN 0 10\nedit set balls 6\n"},
        {"panel", "edit place PANEL3 0 11\n"},
        {"plate", "edit place PLATE 0.2 10.5\nedit raise 0 1.2\nedit extra 0 3.69\nedit set mission 4\n"},
        {"fruits", "edit place FRUITS_NORMAL 0 11.3\n"},
        {"rtarget", "edit place RTARGET 0 13\nedit raise 0 0.6\n"},
        {"parasuit", "edit set time 30\n"},
        {"htarget", "edit place HTARGET 0 12\nedit raise 0 2.2\n"},
        {"drum", "edit set time 30\nedit set theme outside\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string name = std::string("made-") + c.mode;
        const ScriptRun r = script(std::string("edit new ") + c.mode + "\n" + c.lines + "edit save " + name +
                                   "\nedit prove\nedit print\nedit play\nprint state\n");
        ASSERT_EQ(r.status, 0) << r.lastError;
        ASSERT_EQ(r.states.size(), 2u);
        EXPECT_EQ(r.states[0]["name"], name);
        EXPECT_EQ(r.states[0]["rules"]["mode"], c.mode);
        // It plays as a stage level.
        EXPECT_EQ(r.states[1]["mode"], "STAGE");
        EXPECT_EQ(r.states[1]["screens"].back(), "IngameScene");
        EXPECT_FALSE(r.states[1]["gameOver"].get<bool>());

        // Proved: the proof is of these very files, and the thresholds it set are in the level file.
        auto files = CustomLevel::read(levels().string(), name, nullptr);
        ASSERT_TRUE(files);
        const auto proof = files->proof();
        ASSERT_TRUE(proof);
        EXPECT_GT(proof->balls, 0);
        const LevelFile level = *LevelFile::parse(files->level);
        EXPECT_EQ(level._star3, proof->star3);
        EXPECT_EQ(level._star2, proof->star2);
        EXPECT_LE(proof->star2, proof->star3);

        // `level dump` reads the saved files as written.
        std::string dumped;
        ASSERT_EQ(lobtoss("level dump " + (levels() / (name + ".bytes")).string(), &dumped), 0) << dumped;
        const auto j = nlohmann::json::parse(dumped);
        EXPECT_EQ(j["level"]["_type"], level._type);
        EXPECT_EQ(j["level"]["_star3"], proof->star3);
        EXPECT_EQ(j["objects"].size(), files->objects ? (files->objects->size() - 4) / 64 : 0u);
    }
}

TEST_F(EditorScriptTest, ALevelTheBotCannotClearSaysWhatItCouldNotReach)
{
    const ScriptRun r = script("edit new can\nedit place PILLAR 0 10\nedit place PANEL_H 0 10\nedit place CAN 0 10\n"
                               "edit place CAN 6 4\nedit save corner\nedit prove\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastError.find("not proved"), std::string::npos) << r.lastError;
    EXPECT_NE(r.lastError.find("could not reach CAN at (6.00, -0.15, 4.00)"), std::string::npos) << r.lastError;
    EXPECT_EQ(r.lastError.find("(0.00,"), std::string::npos) << "the can it knocked down is not named: " << r.lastError;
    auto files = CustomLevel::read(levels().string(), "corner", nullptr);
    ASSERT_TRUE(files);
    EXPECT_FALSE(files->proof());
    // An unproved level is not shared unless asked.
    std::string out;
    EXPECT_EQ(lobtoss("level pack " + levels().string() + " corner --out " + (dir / "c.loblevel").string(), &out), 1);
    EXPECT_NE(out.find("not proved"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "c.loblevel"));
}

TEST_F(EditorScriptTest, SharedAsOneFileAndReadBackWhole)
{
    // One can on a board: the bot's first ball clears it.
    ScriptRun r = script("edit new can\nedit place PANEL_H 0 12\nedit raise 0 1.1\nedit place CAN 0 12\n"
                         "edit set balls 3\nedit set hard 1\nedit save tower\nedit prove\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    const std::string pack = (dir / "tower.loblevel").string();
    std::string out;
    ASSERT_EQ(lobtoss("level pack " + levels().string() + " tower --out " + pack, &out), 0) << out;

    const fs::path other = dir / "other";
    ASSERT_EQ(lobtoss("level unpack " + pack + " " + other.string(), &out), 0) << out;
    for (const char* suffix : {".bytes", "_h.bytes", "_ob.bytes", ".json"}) {
        EXPECT_EQ(engine::Files::read((levels() / ("tower" + std::string(suffix))).string()),
                  engine::Files::read((other / ("tower" + std::string(suffix))).string()))
            << suffix;
    }
    EXPECT_TRUE(CustomLevel::read(other.string(), "tower", nullptr)->proof()) << "the proof travels with it";
    // Not over a level of the same name unless told; a damaged file is refused in one line.
    EXPECT_EQ(lobtoss("level unpack " + pack + " " + other.string(), &out), 1);
    EXPECT_NE(out.find("already"), std::string::npos) << out;
    auto bytes = *engine::Files::read(pack);
    bytes[bytes.size() / 2] ^= 1;
    const std::string damaged = (dir / "damaged.loblevel").string();
    ASSERT_TRUE(engine::Files::writeAtomic(damaged, bytes));
    EXPECT_EQ(lobtoss("level unpack " + damaged + " " + (dir / "third").string(), &out), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("checksum"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "third"));

    // The script opens it by name and the bot plays it through the game.
    // Opened by name and played to its end, it keeps its stars by name; the ladder stays as it was.
    r = script("edit open tower\nedit print\nedit play\nexpect text TxtLevel tower Hard\nprint state\nthrow\n"
               "until popup GameoverPopup 60\nprint state\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["rules"]["hard"], "1");
    EXPECT_EQ(r.states[1]["custom"], "tower");
    EXPECT_EQ(r.states[1]["stars"], 0);
    EXPECT_TRUE(r.states[2]["gameOver"].get<bool>());
    EXPECT_GE(r.states[2]["stars"].get<int>(), 1);
    EXPECT_EQ(r.states[2]["gold"], r.states[1]["gold"]) << "a player's level pays no gold";
}

// The editor in the window as a player uses it: from the menu, a kind picked, tapped onto the
// field, picked up and dragged, turned, undone; saved, proved and tested.
TEST_F(EditorScriptTest, TheWindowsEditorPlacesByTapMovesByDragAndTestsTheLevel)
{
    const ScriptRun r = script(R"(press BtnAttendanceOk
until popup none 2
press BtnCreate
wait 0.3
press BtnEditorBlank
wait 0.2
expect screen EditorScene
press Palette0
tap 0.5 0.45
tap 0.3 0.42
edit print
press BtnEditorTurn
press BtnEditorRaise
press BtnEditorUndo
edit print
swipe 0.3 0.42 0.7 0.42 0.3
wait 0.2
edit print
press BtnEditorRules
press BtnRuleMore1
press BtnEditorSave
expect text TxtEditorStatus Saved as level-1
press BtnEditorProve
expect text TxtEditorStatus The bot could not clear it: it could not reach CAN at (0.00, -0.15, 5.75), CAN at (0.96, -0.15, 4.64)
press BtnEditorTest
wait 0.5
expect screen IngameScene
print state
)");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 4u);
    ASSERT_EQ(r.states[0]["objects"].size(), 2u);
    EXPECT_EQ(r.states[0]["objects"][0]["name"], "CAN");
    EXPECT_EQ(r.states[1]["objects"][1]["rotation"][1], 15.0) << "turned, and its raising undone";
    EXPECT_EQ(r.states[1]["objects"][1]["position"], r.states[0]["objects"][1]["position"]);
    // Dragged from the left of the field to the right, as one step.
    EXPECT_LT(r.states[1]["objects"][1]["position"][0].get<double>(), 0.0);
    EXPECT_GT(r.states[2]["objects"][1]["position"][0].get<double>(), 0.0);
    EXPECT_EQ(r.states[3]["custom"], "level-1");
    EXPECT_EQ(r.states[3]["mode"], "STAGE");
    EXPECT_EQ(r.states[3]["balls"], 11) << "the rules panel's + added a ball to the ten of a blank level";
}

// A shared file put in the levels folder is among the player's levels when Create opens, and
// plays from there.
TEST_F(EditorScriptTest, ASharedFileInTheLevelsFolderOpensFromTheMenu)
{
    const std::string seed = std::string(LOBTOSS_SOURCE_DIR) + "/fuzz/corpus/LevelPackFuzz/can-1";
    fs::create_directories(levels());
    fs::copy_file(seed, levels() / "from-a-friend.loblevel");
    fs::copy_file(seed, levels() / "same-again.loblevel");
    std::ofstream(levels() / "broken.loblevel") << "not a level";
    const ScriptRun r = script("press BtnAttendanceOk\nuntil popup none 2\npress BtnCreate\nwait 0.3\n"
                               "press BtnPlayLevel0\nwait 0.5\nprint state\n");
    ASSERT_EQ(r.status, 0) << r.lastError;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["custom"], "can-1");
    EXPECT_EQ(r.states[0]["screens"].back(), "IngameScene");
    EXPECT_EQ(CustomLevel::list(levels().string()), std::vector<std::string>{"can-1"}) << "one level, kept once";
}
