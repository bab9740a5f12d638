/*
 * Runs ProfileTool's check and show over files the tests write in the fixture's data folder.
 * PlayerInfo::encodeSaveFile wraps a JSON text as a save file, the tool reads it back, and the
 * tests compare its status and what it puts in the two streams it is handed. Without raw, show
 * judges the text as the game's loader does and fills in absent keys; with raw it leaves the text
 * as stored.
 */
#include "tools/ProfileTool.h"

#include <sys/stat.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"

class ProfileToolTest : public WorldFixture {};

TEST_F(ProfileToolTest, CheckAcceptsWhatLoadAcceptsAndSaysWhyNot)
{
    const std::string path = (dataDir() / "p.dat").string();
    engine::Files::makeDirectories(dataDir().string());
    // Each row spoils another layer. The flipped byte changes one bit after encoding, so the
    // stored sum no longer fits; two bytes cannot hold the length field; the later rows decode
    // well but hold JSON of a wrong type or version. 2147483647 is the largest int, which leaves
    // no higher version to save.
    const struct {
        const char* name;
        engine::Bytes bytes;
        int status;
        const char* says;
    } cases[] = {
        {"good", PlayerInfo::encodeSaveFile(R"({"save_version":3,"gold":10})"), 0, "accepted (save_version 3)"},
        {"flipped byte", [] { auto b = PlayerInfo::encodeSaveFile(R"({"gold":10})"); b[6] ^= 1; return b; }(), 1, "byte sum"},
        {"short", engine::Bytes{5, 0}, 1, "shorter than its length field"},
        {"wrong kind", PlayerInfo::encodeSaveFile(R"({"bgm":"yes"})"), 1, "\"bgm\" is not true or false"},
        {"not an object", PlayerInfo::encodeSaveFile("[]"), 1, "not a JSON object"},
        {"older than new", PlayerInfo::encodeSaveFile(R"({"save_version":-2})"), 1, "older than a new profile"},
        {"no room to save", PlayerInfo::encodeSaveFile(R"({"save_version":2147483647})"), 1, "is above"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine::Files::writeAtomic(path, c.bytes));
        std::ostringstream out, err;
        EXPECT_EQ(ProfileTool::check(path, out, err), c.status) << c.name;
        const std::string said = out.str() + err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// What is no profile file at all gets one line and a failure, at once and within bounded memory.
TEST_F(ProfileToolTest, ReadsOnlyRegularFilesOfProfileSize)
{
    engine::Files::makeDirectories((dataDir() / "folder").string());
    const std::string fifo = (dataDir() / "fifo").string();
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so a tool that
    // opened before looking at the file type would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dataDir() / "big.dat").string();
    ASSERT_TRUE(engine::Files::write(big, PlayerInfo::encodeSaveFile(std::string(engine::ReadLimit::PROFILE, ' '))));
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {(dataDir() / "missing.dat").string(), "no such file"},
        {(dataDir() / "folder").string(), "a folder"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {big, "larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"check", "show"}) {
            SCOPED_TRACE(std::string(command) + " " + c.path);
            std::ostringstream out, err;
            EXPECT_EQ(std::string(command) == "check" ? ProfileTool::check(c.path, out, err) : ProfileTool::show(c.path, out, err), 1);
            // The reason goes to err and out stays empty, so whoever pipes show gets a profile or
            // nothing.
            EXPECT_EQ(out.str(), "");
            const std::string said = err.str();
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

TEST_F(ProfileToolTest, ShowPrintsTheSavedText)
{
    PlayerInfo::Instance().setGold(4321);
    std::ostringstream out, err;
    ASSERT_EQ(ProfileTool::show(PlayerInfo::Instance().savePath(), out, err), 0) << err.str();
    // ordered_json keeps the keys as they stand in the text; plain json sorts them, and the
    // first-key check would then test the alphabet.
    const auto j = nlohmann::ordered_json::parse(out.str());
    EXPECT_EQ(j["gold"], 4321);
    EXPECT_EQ(j.begin().key(), "save_version");
    std::ostringstream o2, e2;
    EXPECT_EQ(ProfileTool::show((dataDir() / "missing.dat").string(), o2, e2), 1);
}

// show gives the profile the game would play with; --raw the text as it is stored.
TEST_F(ProfileToolTest, ShowAppliesTheLoaderAndRawKeepsTheText)
{
    const std::string path = (dataDir() / "p.dat").string();
    engine::Files::makeDirectories(dataDir().string());
    // gold is stored ahead of save_version, so the first key printed tells the stored text from
    // the rebuilt profile.
    ASSERT_TRUE(engine::Files::writeAtomic(path, PlayerInfo::encodeSaveFile(R"({"gold":10,"save_version":3})")));
    const struct {
        const char* name;
        bool raw;
        // Keys of the whole printed object: a key added to the saved profile changes the 37, while
        // the raw text keeps its 2.
        std::size_t keys;
        const char* firstKey;
        nlohmann::json diamond;
        nlohmann::json ownedBall;
    } cases[] = {
        {"show", false, 37, "save_version", 180, "1|0|0|0|0|0|0|0|0|0|0|0|0|0"},
        {"show --raw", true, 2, "gold", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        ASSERT_EQ(ProfileTool::show(path, out, err, c.raw), 0) << err.str();
        const auto j = nlohmann::ordered_json::parse(out.str());
        EXPECT_EQ(j.size(), c.keys);
        EXPECT_EQ(j.begin().key(), c.firstKey);
        EXPECT_EQ(j["gold"], 10);
        // value() gives the null default for an absent key, which equals the raw row's nullptr;
        // the show row gets the loader's 180.
        EXPECT_EQ(j.value("diamond", nlohmann::json()), c.diamond);
        EXPECT_EQ(j.value("owned_ball", nlohmann::json()), c.ownedBall);
    }
    // A text the game would reject is no profile to show; its raw text still is.
    ASSERT_TRUE(engine::Files::writeAtomic(path, PlayerInfo::encodeSaveFile(R"({"bgm":"yes"})")));
    std::ostringstream out, err, rawOut, rawErr;
    EXPECT_EQ(ProfileTool::show(path, out, err), 1);
    EXPECT_NE(err.str().find("\"bgm\" is not true or false"), std::string::npos) << err.str();
    EXPECT_EQ(ProfileTool::show(path, rawOut, rawErr, true), 0);
    EXPECT_EQ(nlohmann::json::parse(rawOut.str())["bgm"], "yes");
}
