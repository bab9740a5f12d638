/*
 * Checks where the player's data folder lies and how files from an older folder are brought into
 * it. The first test only works out paths from given values; the others build real folders under
 * dataDir(), run the move, and compare its counts with what is on disk. A move must never replace
 * a file in the new folder or follow a link.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "support/WorldFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public WorldFixture {
protected:
    void put(const fs::path& path, const std::string& text)
    {
        // An ofstream doesn't create folders, so without this the write would fail silently.
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the code under test looks for it.
        std::ofstream(path) << text;
    }
    // A missing file reads as "(none)", which keeps it distinct from an empty one and lets the
    // comparison fail with a clear message.
    std::string text(const fs::path& path) { return Files::readText(path.string()).value_or("(none)"); }
};

TEST_F(DataFolderTest, FollowsXdgDataHomeAndFallsBackToTheHomesLocalShare)
{
    const struct {
        const char* xdg;
        const char* home;
        std::string folder;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/lobtoss"},
        {"/x/data/", "/home/p", "/x/data/lobtoss"},
        {nullptr, "/home/p", "/home/p/.local/share/lobtoss"},
        // An empty or relative XDG_DATA_HOME is to be ignored, as if unset.
        {"", "/home/p", "/home/p/.local/share/lobtoss"},
        {"data", "/home/p", "/home/p/.local/share/lobtoss"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset values are named
        // instead.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(xdgDataFolder(c.xdg, c.home), c.folder);
    }
    EXPECT_EQ(olderDataFolder("/x/data/lobtoss"), "/x/data/lobtoss/LobToss");
}

TEST_F(DataFolderTest, AnOlderFolderMovesUpOnceAndNothingNewerIsOverwritten)
{
    // The folder earlier versions used sits inside the new one.
    const fs::path now = dataDir() / "lobtoss";
    const fs::path older = olderDataFolder(now.string());
    put(older / "player.dat", "old progress");
    put(older / "services" / "games.json", "old account");

    DataMove m = moveOlderDataFolder(older.string(), now.string());
    // Files are counted, not folders: services adds one for the games.json inside it.
    EXPECT_EQ(m.moved, 2);
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(text(now / "player.dat"), "old progress");
    EXPECT_EQ(text(now / "services" / "games.json"), "old account");
    // Once emptied, the older folder goes too, subfolder included.
    EXPECT_FALSE(fs::exists(older));

    // The next start finds nothing to move.
    m = moveOlderDataFolder(older.string(), now.string());
    EXPECT_EQ(m.moved + m.left, 0);
    EXPECT_EQ(text(now / "player.dat"), "old progress");
}

TEST_F(DataFolderTest, WhatTheNewFolderHasAlreadyStaysAndTheOlderCopyIsKept)
{
    const fs::path now = dataDir() / "lobtoss";
    const fs::path older = olderDataFolder(now.string());
    put(now / "player.dat", "new progress");
    put(older / "player.dat", "old progress");
    put(older / "settings.json", "old settings");

    const DataMove m = moveOlderDataFolder(older.string(), now.string());
    EXPECT_EQ(m.moved, 1);
    // One clash doesn't stop the move: player.dat stays behind and settings.json still goes up.
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(text(now / "player.dat"), "new progress");
    EXPECT_EQ(text(now / "settings.json"), "old settings");
    // Not thrown away: the player may still want it.
    EXPECT_EQ(text(older / "player.dat"), "old progress");
}

TEST_F(DataFolderTest, NoOlderFolderOrAFileOrLinkInItsPlaceIsLeftAlone)
{
    const fs::path now = dataDir() / "lobtoss";
    EXPECT_EQ(moveOlderDataFolder(olderDataFolder(now.string()), now.string()).moved, 0);

    // The older folder's name is taken by a plain file, which must be neither moved nor changed.
    put(now / "LobToss", "a file of that name");
    EXPECT_EQ(moveOlderDataFolder((now / "LobToss").string(), now.string()).moved, 0);
    EXPECT_EQ(text(now / "LobToss"), "a file of that name");

    // A link could lead anywhere; what it points at is not pulled in.
    const fs::path elsewhere = dataDir() / "elsewhere";
    put(elsewhere / "player.dat", "someone else's");
    // The link stands where the older folder of "other" would be, so only its being a link sets it
    // apart from a real one.
    const fs::path link = dataDir() / "other" / "LobToss";
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(elsewhere, link);
    EXPECT_EQ(moveOlderDataFolder(link.string(), (dataDir() / "other").string()).moved, 0);
    EXPECT_TRUE(fs::exists(elsewhere / "player.dat"));
}

} // namespace
