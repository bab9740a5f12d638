/*
 * Tests the bot that plays levels, both through the game's command line and through playLevels.
 * The record tests write a record file into a temporary folder, let the executable play level 1,
 * and compare exit status, both output streams and the file afterwards. The worker tests first
 * demand that long-lived workers and one process per level report the same, then put a shell
 * script in the bot's place to bring about crashes and hangs at chosen levels. The worker tests
 * need LOBTOSS_CONTENT_DIR to point at the built content.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/LevelFile.h"
#include "engine/platform/Files.h"
#include "tools/LevelGenerator.h"
#include "tools/LevelPlayCheck.h"

namespace fs = std::filesystem;

namespace {

class LevelPlayCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("lobtoss-records-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& text)
    {
        const fs::path p = dir / "bot-records.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the path.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as
        // they are, which the comparison of untouched records needs.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // `level check --play` on level 1 of the built content, keeping what the bot reached in `records`.
    int playLevelOne(const std::string& records, std::string& out, std::string& err)
    {
        const std::string errPath = (dir / "stderr").string();
        // popen hands back standard output alone, so standard error is sent to a file and read
        // once the process has ended. The quotes keep paths with spaces in one piece.
        const std::string cmd = std::string(LOBTOSS_EXE) + " level check --play --from 1 --to 1 --jobs 1 --record '" +
                                records + "' 2>'" + errPath + "'";
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        out.clear();
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        // pclose waits for the process, so the error file is complete when it is read next. If
        // popen failed, the -1 is not a normal exit either, and the method returns -1, as it does
        // for a process killed by a signal.
        const int rc = p ? pclose(p) : -1;
        err = read(errPath);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    fs::path dir;
};

// A well-formed record to put beside a broken one, so that a single bad entry has to condemn the
// file.
const std::string GOOD_RECORD = R"({"fingerprint": "bc9d2dd2125a6cbd", "balls": 2, "perfect": 2})";

TEST_F(LevelPlayCheckTest, RecordsItCannotReadWholeAreLeftAsTheyAre)
{
    // From coarse to fine: JSON cut off, an empty file, the wrong kind of value at the top or
    // under "levels", then a ball count that is text, a key that is no number and a record without
    // its fingerprint.
    const std::string damaged[] = {
        R"({"levels": {"1": {"fingerprint": "bc9d)",
        "",
        "[]",
        R"({"levels": []})",
        R"({"levels": {"5": )" + GOOD_RECORD + R"(, "6": {"fingerprint": "bc9d2dd2125a6cbd", "balls": "two", "perfect": 2}}})",
        R"({"levels": {"5": )" + GOOD_RECORD + R"(, "six": )" + GOOD_RECORD + "}}",
        R"({"levels": {"5": {"balls": 2, "perfect": 2}}})",
    };
    for (const std::string& text : damaged) {
        const std::string path = write(text);
        std::string damage;
        loadBotRecords(path, &damage);
        EXPECT_NE(damage, "") << text;

        std::string out, err;
        // The run has to give up with one line of error and no output, and must not write the file
        // back: saving just the records it understood would lose the others.
        EXPECT_NE(playLevelOne(path, out, err), 0) << text;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << text << ": " << err;
        EXPECT_EQ(out, "") << text;
        EXPECT_EQ(read(path), text);
    }
}

TEST_F(LevelPlayCheckTest, ReadableRecordsAreKeptAndTheNewOneAdded)
{
    std::string damage;
    // A file that does not exist is no damage, just an empty set of records.
    EXPECT_TRUE(loadBotRecords((dir / "absent.json").string(), &damage).empty());
    EXPECT_EQ(damage, "");

    // Level 500 is not played in this run, so its record must come through unchanged. The
    // fingerprint is written in hexadecimal: "00000000000000ff" reads back as 0xff.
    const std::string path = write(R"({"levels": {"500": {"fingerprint": "00000000000000ff", "balls": 7, "perfect": 1}}})");
    std::string out, err;
    ASSERT_EQ(playLevelOne(path, out, err), 0) << out << err;
    const BotRecords records = loadBotRecords(path, &damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at(500).fingerprint, 0xffu);
    EXPECT_EQ(records.at(500).balls, 7);
    // How many balls the bot needs is its own affair; a cleared level takes at least one.
    EXPECT_GE(records.at(1).balls, 1);
}

// Everything the bot reported about a level, one line, to compare two runs by.
std::string described(const LevelPlayResult& r)
{
    // Fractions are written with the stream's default of six significant digits, so runs are
    // compared to that precision.
    std::ostringstream out;
    out << r.level << " kind " << r.kind << " ran " << r.ran << " cleared " << r.cleared << " balls " << r.balls
        << " hits " << r.hits << " perfect " << r.perfect << " score " << r.score << " seconds " << r.seconds
        << " stars " << r.stars << " error '" << r.error << "'";
    return out.str();
}

// A level played by a long-lived worker, after other levels of every kind in the same worker,
// gives exactly what a fresh bot process gives: the first three levels of each kind and three
// CHALLENGE levels, on two workers, against one process per level.
TEST_F(LevelPlayCheckTest, WorkersPlayEachLevelExactlyAsAFreshProcessDoes)
{
    const char* root = std::getenv("LOBTOSS_CONTENT_DIR");
    ASSERT_TRUE(root) << "the test needs the built content";
    LevelPlayOptions options;
    options.contentRoot = root;
    options.executable = LOBTOSS_EXE;
    options.progress = false;
    options.jobs = 2;
    std::map<int, int> ofKind;
    for (int n = 1; n <= 1000; ++n) {
        auto bytes = engine::Files::read(std::string(root) + "/Map/" + std::to_string(n) + ".bytes");
        auto file = bytes ? LevelFile::parse(*bytes) : std::nullopt;
        // Takes the first three levels of each kind but goes on counting, so ofKind ends up with
        // an entry for every kind found. Files that are absent or do not parse are skipped.
        if (file && ofKind[file->_type]++ < 3)
            options.levels.push_back(n);
    }
    // With fewer kinds the workers would hardly have been tried on a mixture.
    ASSERT_GE(ofKind.size(), 8u);
    options.levels.insert(options.levels.end(), {2001, 2005, 2222});

    const auto fresh = [&] {
        // A copy that differs in processPerLevel alone, so any difference in the results comes
        // from the way the processes are used.
        LevelPlayOptions o = options;
        o.processPerLevel = true;
        return playLevels(o);
    }();
    const auto workers = playLevels(options);
    // Results are paired by index below, so the sizes must agree first.
    ASSERT_EQ(fresh.size(), options.levels.size());
    ASSERT_EQ(workers.size(), fresh.size());
    std::string a, b;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_TRUE(fresh[i].ran) << described(fresh[i]);
        EXPECT_EQ(described(workers[i]), described(fresh[i]));
        a += described(fresh[i]) + "\n";
        b += described(workers[i]) + "\n";
    }
    EXPECT_EQ(std::hash<std::string>{}(b), std::hash<std::string>{}(a));
}

// A worker that crashes, hangs or reports its level's crash loses only that level: the others are
// played by the workers started after it, each failure named with its reason. The worker here is a
// script speaking the workers' protocol, so each fault comes on the level chosen for it.
TEST_F(LevelPlayCheckTest, AWorkerThatCrashesOrHangsLosesOnlyItsLevel)
{
    const char* root = std::getenv("LOBTOSS_CONTENT_DIR");
    ASSERT_TRUE(root) << "the test needs the built content";
    const fs::path script = dir / "worker.sh";
    // Each request is a line of verb, level and seed, and an answer closes with an "#end" line.
    // Level 2 reports a crash while the worker lives on, level 3 kills the worker itself, level 4
    // outlasts the time limit, and level 5 ends normally without a usable result.
    std::ofstream(script) << R"(#!/bin/sh
while read verb level seed; do
  case $level in
    2) echo '#end signal 6' ;;
    3) kill -SEGV $$ ;;
    4) sleep 600 ;;
    5) echo 'not a result'; echo '#end exit 0' ;;
    *) echo '{"cleared":true,"balls":3,"hits":2,"perfect":1,"score":0,"seconds":1.5}'; echo '#end exit 0' ;;
  esac
done
)";
    // The script is started like the real executable, so it needs the right to execute.
    fs::permissions(script, fs::perms::owner_all);
    LevelPlayOptions options;
    options.contentRoot = root;
    options.executable = script.string();
    options.progress = false;
    // With a single job, the levels after a fault depend on a new worker being started in the old
    // one's place.
    options.jobs = 1;
    // Far below the script's 600 seconds of sleep, so level 4 is certain to run out of time while
    // the test stays short.
    options.levelSeconds = 2;
    options.levels = {1, 2, 3, 4, 5, 6, 7};

    const auto results = playLevels(options);
    ASSERT_EQ(results.size(), 7u);
    const std::map<int, std::string> errors = {{2, "the bot crashed (signal 6)"},
                                               {3, "the bot's worker died (signal 11)"},
                                               {4, "the bot hung: no result in 2 s"},
                                               {5, "the bot gave no result"}};
    for (const LevelPlayResult& r : results) {
        const auto it = errors.find(r.level);
        EXPECT_EQ(r.error, it == errors.end() ? "" : it->second) << r.level;
        // A level has run exactly when it has no error, so levels 1, 6 and 7 must have results
        // although faults came between them.
        EXPECT_EQ(r.ran, it == errors.end()) << r.level;
        if (r.ran) {
            EXPECT_EQ(r.balls, 3) << r.level;
        }
    }
}

} // namespace
