/*
 * Checks how the file of bot records is read and updated, both by calling loadBotRecords and by
 * running the level check command on level 1. Each test writes a records file into its own
 * temporary folder, runs the command on it and then looks at the exit code, both output streams
 * and the file itself. The rule under test is that a damaged file is refused and left untouched,
 * while a readable one keeps its entries and gains the new one.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/LevelGenerator.h"

namespace fs = std::filesystem;

namespace {

class LevelPlayCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("lobtoss-records-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& text)
    {
        const fs::path p = dir / "bot-records.json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the command is started.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // `level check --play` on level 1 of the built content, keeping what the bot reached in `records`.
    int playLevelOne(const std::string& records, std::string& out, std::string& err)
    {
        const std::string errPath = (dir / "stderr").string();
        // popen carries standard output only, so the error stream goes to a file that is read
        // after the child has ended. The single quotes keep paths with spaces in one piece.
        const std::string cmd = std::string(LOBTOSS_EXE) + " level check --play --from 1 --to 1 --jobs 1 --record '" +
                                records + "' 2>'" + errPath + "'";
        std::FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        out.clear();
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        err = read(errPath);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    fs::path dir;
};

// A complete record, placed beside a broken one below to show that one good entry does not save
// the file.
const std::string GOOD_RECORD = R"({"fingerprint": "bc9d2dd2125a6cbd", "balls": 2, "perfect": 2})";

TEST_F(LevelPlayCheckTest, RecordsItCannotReadWholeAreLeftAsTheyAre)
{
    // The cases run from text that is cut off or empty, through the wrong kind of value at the top
    // or under levels, to a single bad entry: a word for a number, a key that is no level number,
    // a missing fingerprint.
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
        EXPECT_NE(playLevelOne(path, out, err), 0) << text;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << text << ": " << err;
        EXPECT_EQ(out, "") << text;
        EXPECT_EQ(read(path), text);
    }
}

TEST_F(LevelPlayCheckTest, ReadableRecordsAreKeptAndTheNewOneAdded)
{
    std::string damage;
    // A file that does not exist counts as no records yet and is no damage, unlike the empty file
    // in the test above.
    EXPECT_TRUE(loadBotRecords((dir / "absent.json").string(), &damage).empty());
    EXPECT_EQ(damage, "");

    // Level 500 is not played in this run, so its entry can only survive by being carried over.
    const std::string path = write(R"({"levels": {"500": {"fingerprint": "00000000000000ff", "balls": 7, "perfect": 1}}})");
    std::string out, err;
    ASSERT_EQ(playLevelOne(path, out, err), 0) << out << err;
    const BotRecords records = loadBotRecords(path, &damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(records.size(), 2u);
    // The fingerprint is stored as hexadecimal text, so the trailing ff reads as 255.
    EXPECT_EQ(records.at(500).fingerprint, 0xffu);
    EXPECT_EQ(records.at(500).balls, 7);
    EXPECT_GE(records.at(1).balls, 1);
}

} // namespace
