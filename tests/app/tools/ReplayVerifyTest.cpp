// `lobtoss replay verify` in a process of its own, on a recorded clear and on forgeries of it.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameRecorder.h"
#include "engine/net/ReplayFile.h"
#include "engine/platform/Files.h"
#include "support/app/ScriptProcess.h"

namespace {

// The outcome of one verify run: its exit status, or -1 if it did not exit normally, and the JSON
// object it printed.
struct Verified {
    int status = -1;
    nlohmann::json line;
};

// For a single replay file, as the whole output is parsed as one JSON value; a folder gives
// several lines and is read line by line in its own test.
Verified verify(const std::string& path, const std::string& extra = "")
{
    Verified v;
    const std::string cmd = std::string(LOBTOSS_EXE) + " replay verify --json " + extra + " " + path + " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    const int rc = p ? pclose(p) : -1;
    v.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // With exceptions turned off, output that is not JSON becomes a discarded value, for which
    // is_object() is false, instead of a throw out of the helper.
    v.line = nlohmann::json::parse(out, nullptr, false);
    return v;
}

// A game of this build, recorded by the bot: the corpus itself may be of code changed since.
std::string recordedNow(const std::string& args, const std::string& name)
{
    // Made on the first call and removed when the process ends, so the recordings outlive single
    // tests. The process id in the name keeps test processes that run side by side apart.
    static const struct Made {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("replay-made-" + std::to_string(::getpid()));
        ~Made() { std::filesystem::remove_all(dir); }
    } made;
    const std::filesystem::path& dir = made.dir;
    const std::string path = (dir / name).string();
    // A game is recorded once per process and then reused. The arguments are not looked at when
    // the file is there, so one name must stand for one set of arguments.
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(dir);
        // Each recording plays on a profile folder of its own, so what one game saves cannot
        // change the next.
        const std::string cmd = "LOBTOSS_DATA_DIR=" + (dir / ("data-" + name)).string() + " " + LOBTOSS_EXE + " bot --quiet " + args +
                                " --replay-out " + path + " >/dev/null";
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
        // function has to return a path.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return path;
}

ReplayFile recorded(const std::string& name)
{
    // The seeds are fixed so the tests can count on details of a game, such as its score. A name
    // that is not in the table makes at() throw.
    static const std::map<std::string, std::string> games = {
        {"stage-parasuit-56.lobreplay", "--level 56 --seed 7"},
        {"stage-can-1.lobreplay", "--level 1 --seed 1"},
        {"stage-plate-8.lobreplay", "--level 8 --seed 1"},
        {"two-players.lobreplay", "--mode two --seed 3"},
    };
    ReplayFile f;
    const auto bytes = engine::Files::read(recordedNow(games.at(name), name));
    EXPECT_TRUE(bytes) << name;
    // read returns its error as text, empty on success. If the file could not be read it is given
    // an empty buffer, so the empty optional is not dereferenced.
    EXPECT_EQ(ReplayFile::read(bytes.value_or(engine::Bytes{}), f), "") << name;
    return f;
}

// Gives each test an empty folder and removes it afterwards, so the folder test finds just the
// files it wrote itself.
class ReplayVerifyTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("replay-verify-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the path so the call can stand inside verify(). The forgery test writes the same
    // name for case after case and relies on the new file replacing the old one.
    std::string write(const std::string& name, const ReplayFile& f)
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(engine::Files::write(path, f.write()));
        return path;
    }
};

} // namespace

TEST_F(ReplayVerifyTest, ARecordedClearMatchesItsClaim)
{
    // The recording is read into a ReplayFile and written out again before it is verified, so the
    // file format's round trip is tested along with the play.
    const Verified v = verify(write("clear.lobreplay", recorded("stage-parasuit-56.lobreplay")));
    ASSERT_TRUE(v.line.is_object());
    EXPECT_EQ(v.status, 0) << v.line.dump();
    EXPECT_EQ(v.line["matches"], true);
    EXPECT_EQ(v.line["cleared"], true);
    EXPECT_EQ(v.line["level"], 56);
    EXPECT_EQ(v.line["balls"], recorded("stage-parasuit-56.lobreplay").claim.balls);
}

// Forgeries of a real clear: each is played and refused, and the line says where it went wrong.
TEST_F(ReplayVerifyTest, AForgedReplayIsRefusedAndSaysWhy)
{
    // This clear scores 5, which is where the first case's numbers come from: 5 + 10 gives "15
    // claimed, 5 replayed".
    const ReplayFile real = recorded("stage-parasuit-56.lobreplay");
    const struct {
        const char* what;
        std::function<void(ReplayFile&)> forge;
        const char* says; // in mismatch or refused
    } cases[] = {
        {"a claim edited to more", [](ReplayFile& f) { f.claim.score += 10; }, "score 15 claimed, 5 replayed"},
        {"a claim of more stars", [](ReplayFile& f) { f.claim.stars = 3, f.claim.balls -= 1; }, "balls"},
        {"another level's label", [](ReplayFile& f) { f.level = 57; }, "content of stage level 57"},
        {"another level, its content hash made to fit",
         [](ReplayFile& f) {
             f.level = 57;
             // With the hash of level 57 the content check has nothing to object to, so the
             // forgery has to be found by playing the throws.
             f.contentHash = GameRecorder::contentHash(ReplayFile::STAGE, 57);
         },
         "stage level 57, "},
        {"sped up twice",
         [](ReplayFile& f) {
             for (ReplayFile::Event& e : f.events)
                 e.tick /= 2;
             // The claimed time is halved with the ticks, so the two still agree and it is the
             // throws that give the change away.
             f.claim.centiseconds /= 2;
         },
         "throw "},
        {"a throw aimed elsewhere", [](ReplayFile& f) {
             // Just the throw made at a score of 2 is moved, to the far side of the screen: an x
             // of 0.7 becomes 0.1, and 0.4 becomes 0.9. The message must name that throw by its
             // number.
             for (ReplayFile::Event& e : f.events)
                 if (e.kind == ReplayFile::THROW && e.scoreBefore == 2)
                     e.x = e.x > 0.5f ? 0.1f : 0.9f;
         }, "throw 3 came out another way"},
        {"two throws on one tick", [](ReplayFile& f) {
             // Pointers into f.events, valid because the vector is not resized here. The recording
             // must hold at least three throws.
             std::vector<ReplayFile::Event*> throws;
             for (ReplayFile::Event& e : f.events)
                 if (e.kind == ReplayFile::THROW)
                     throws.push_back(&e);
             // The third throw lands one tick after the second, for instance 201 after 200, which
             // leaves no time for a finger to make it.
             throws[2]->tick = throws[1]->tick + 1;
         }, "faster than a swipe"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so one forgery does not carry over into the next.
        ReplayFile f = real;
        c.forge(f);
        const Verified v = verify(write("forged.lobreplay", f));
        ASSERT_TRUE(v.line.is_object()) << c.what;
        EXPECT_EQ(v.status, 1) << c.what << ": " << v.line.dump();
        EXPECT_EQ(v.line["matches"], false) << c.what;
        // A replay that was played and differed has `mismatch`, one turned away has `refused`;
        // with neither, the text is empty and the search below fails.
        const std::string why = v.line.value("mismatch", v.line.value("refused", std::string()));
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        // A missing key counts as false. A forgery must be refused as one and not be set aside as
        // a recording of another build.
        EXPECT_EQ(v.line.value("otherBuild", false), false) << c.what;
    }
}

// Another build's replay is not played here: it is set aside as such, neither passed nor
// failed as a forgery, unless the corpus check asks for it to be played anyway.
TEST_F(ReplayVerifyTest, AReplayOfAnotherBuildIsNotPlayedUnlessAsked)
{
    ReplayFile f = recorded("stage-parasuit-56.lobreplay");
    // Flipping one bit is enough to make the hash differ from this build's, whatever it is.
    f.codeHash ^= 1;
    f.version = "9.9.9";
    const std::string path = write("other.lobreplay", f);
    const Verified v = verify(path);
    EXPECT_EQ(v.status, 1);
    EXPECT_EQ(v.line["otherBuild"], true);
    EXPECT_NE(v.line["refused"].get<std::string>().find("version 9.9.9"), std::string::npos) << v.line.dump();
    // The same file passes once the build is overlooked, since just its labels were changed and
    // the throws and the claim are still the real ones.
    const Verified anyway = verify(path, "--any-build");
    EXPECT_EQ(anyway.status, 0) << anyway.line.dump();
}

TEST_F(ReplayVerifyTest, AFolderIsVerifiedFileByFileInOrder)
{
    // One point too many in the claim makes this the one readable replay of the folder that must
    // fail.
    ReplayFile bad = recorded("stage-can-1.lobreplay");
    bad.claim.score += 1;
    write("a.lobreplay", recorded("stage-plate-8.lobreplay"));
    write("b.lobreplay", bad);
    write("c.lobreplay", recorded("two-players.lobreplay"));
    std::ofstream(dir / "d.lobreplay") << "not a replay";
    std::ofstream(dir / "notes.txt") << "ignored";
    // With two jobs a later file can be finished first, so the order of the lines below is
    // something the command has to see to.
    const std::string cmd = std::string(LOBTOSS_EXE) + " replay verify --json --jobs 2 " + dir.string();
    std::FILE* p = popen(cmd.c_str(), "r");
    std::vector<nlohmann::json> lines;
    char buf[4096];
    // Each read is parsed at once, so a result line has to fit the buffer whole; a line cut in two
    // would make parse throw.
    while (p && std::fgets(buf, sizeof buf, p))
        lines.push_back(nlohmann::json::parse(buf));
    const int rc = p ? pclose(p) : -1;
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    ASSERT_EQ(lines.size(), 4u);
    // In the order of the names: a is a true recording, b has the edited score, c is the
    // two-player game, d is plain text. notes.txt gives no line, which is why four are expected.
    const bool want[] = {true, false, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        // The last letter of the .lobreplay ending; a line for notes.txt would end in t.
        EXPECT_EQ(lines[i]["file"].get<std::string>().back(), 'y') << lines[i].dump();
        EXPECT_EQ(lines[i]["matches"], want[i]) << lines[i].dump();
    }
    EXPECT_EQ(lines[3]["refused"], "not a replay file");
}

// A script plays a replay and shows it in `print state`; a script's own game is written out with
// --replay-out and proves itself.
TEST_F(ReplayVerifyTest, AScriptPlaysAReplayAndWritesItsOwnGame)
{
    const ReplayFile f = recorded("stage-plate-8.lobreplay");
    const std::string path = write("eight.lobreplay", f);
    const ScriptRun watched = runScriptProcess(LOBTOSS_EXE, dir / "watch", dir / "watch-data",
                                               "replay " + path + "\nuntil popup GameoverPopup 60\nprint state\n");
    ASSERT_EQ(watched.status, 0) << watched.lastError;
    ASSERT_EQ(watched.states.size(), 1u);
    const nlohmann::json& state = watched.states[0];
    EXPECT_EQ(state["score"], f.claim.score);
    EXPECT_EQ(state["replay"]["done"], true);
    // The replay must have reached its end and also shown no difference on the way, since being
    // done does not by itself say it went as recorded.
    EXPECT_EQ(state["replay"]["divergence"], "");
    EXPECT_EQ(state["replay"]["level"], 8);

    // Nothing was written at this path. The script itself is readable and fails at its line, hence
    // status 1.
    const ScriptRun broken = runScriptProcess(LOBTOSS_EXE, dir / "broken", dir / "broken-data", "replay " + (dir / "none").string() + "\n");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.lastError.find("cannot read"), std::string::npos) << broken.lastError;
}

// The results popup of a replay: Watch plays it again in the open scene, the same to the frame;
// Share writes a copy to the data folder's replays/; a watched game pays nothing into the profile.
TEST_F(ReplayVerifyTest, TheResultsPopupWatchesAndSharesTheGame)
{
    const ReplayFile f = recorded("stage-plate-8.lobreplay");
    const std::string path = write("eight.lobreplay", f);
    // After Watch the script waits a second, so that the second `until` meets the new result and
    // not the popup that was just pressed. The wait after Share gives the copy time to be written
    // before the script ends.
    const ScriptRun run = runScriptProcess(LOBTOSS_EXE, dir / "results", dir / "results-data",
                                           "replay " + path + "\nuntil popup GameoverPopup 60\nprint state\npress BtnWatch\n"
                                           "wait 1\nuntil popup GameoverPopup 60\nprint state\npress BtnShare\nwait 0.5\n");
    ASSERT_EQ(run.status, 0) << run.lastError;
    ASSERT_EQ(run.states.size(), 2u);
    for (const nlohmann::json& state : run.states) {
        EXPECT_EQ(state["score"], f.claim.score);
        // The state gives seconds and the claim hundredths: 1234 would have to show as 12.34, with
        // no tolerance.
        EXPECT_EQ(state["time"], f.claim.centiseconds / 100.0);
        EXPECT_EQ(state["replay"]["divergence"], "");
        // Compared with the first viewing, so it is the second viewing that is shown to add no
        // gold.
        EXPECT_EQ(state["gold"], run.states[0]["gold"]) << "a watched clear pays nothing";
    }
    std::vector<std::filesystem::path> shared;
    // Folders are passed over, because best games are kept in one of their own under replays/.
    for (const auto& e : std::filesystem::directory_iterator(dir / "results-data" / "replays"))
        if (e.is_regular_file())
            shared.push_back(e.path());
    ASSERT_EQ(shared.size(), 1u);
    ReplayFile copy;
    EXPECT_EQ(ReplayFile::read(engine::Files::read(shared[0].string()).value_or(engine::Bytes{}), copy), "");
    // Compares the replay as a whole, so the copy must match in its events as well as its claim.
    EXPECT_EQ(copy, f);
}

// The ladder: a level with a kept best game shows its watch button, which plays that game.
TEST_F(ReplayVerifyTest, TheLadderPlaysALevelsBestGame)
{
    const ReplayFile f = recorded("stage-plate-8.lobreplay");
    const auto data = dir / "ladder-data";
    std::filesystem::create_directories(data / "replays" / "best");
    // The best game is put in place before the child starts, under the name the ladder looks for
    // at level 8. The data folder holds nothing else, so the profile is a new one.
    ASSERT_TRUE(engine::Files::write((data / "replays" / "best" / "level-8.lobreplay").string(), f.write()));
    // A new profile is met by the gift popup, which has to be dismissed before the ladder's
    // buttons can be pressed.
    const ScriptRun run = runScriptProcess(LOBTOSS_EXE, dir / "ladder", data,
                                           "until popup AttendancePopup 5\npress BtnAttendanceOk\nwait 0.5\nopen screen StageSelect\nwait 0.5\n"
                                           "press BtnWatch\nuntil popup GameoverPopup 60\nprint state\n");
    ASSERT_EQ(run.status, 0) << run.lastError;
    ASSERT_EQ(run.states.size(), 1u);
    EXPECT_EQ(run.states[0]["level"], 8);
    EXPECT_EQ(run.states[0]["score"], f.claim.score);
    EXPECT_EQ(run.states[0]["replay"]["done"], true);
    EXPECT_EQ(run.states[0]["replay"]["divergence"], "");
}
