/*
 * Runs settings, content lookup and posted work against the fixture's data folder and frame step.
 * The settings tests change values, then call reload() so that the next read comes from the file
 * and not from memory. The before-rename hook of Files marks the moment before a new file replaces
 * the old one: one test ends a process there, another counts writes with it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SaveBatch.h"
#include "support/WorldFixture.h"

#include <thread>

using namespace engine;

namespace {

class PlatformTest : public WorldFixture {};

TEST_F(PlatformTest, SettingsSurviveARestart)
{
    Settings::setInt("GDPR_AGREE", 1);
    Settings::setFloat("volume", 0.25f);
    Settings::setString("GDPR_COUNTRY", "KR");
    Settings::reload();
    EXPECT_EQ(Settings::getInt("GDPR_AGREE"), 1);
    EXPECT_FLOAT_EQ(Settings::getFloat("volume"), 0.25f);
    EXPECT_EQ(Settings::getString("GDPR_COUNTRY"), "KR");
    EXPECT_EQ(Settings::getInt("missing", -3), -3);
    EXPECT_EQ(Settings::getInt("GDPR_COUNTRY", 9), 9); // a string is not an int
    Settings::deleteKey("GDPR_AGREE");
    Settings::reload();
    EXPECT_FALSE(Settings::hasKey("GDPR_AGREE"));
}

TEST_F(PlatformTest, CrashBeforeRenameLeavesTheOldFileWhole)
{
    Settings::setString("name", "old");
    const std::string path = Settings::filePath();
    const auto before = Files::readText(path);

    // The hook is set in the child alone, so this process keeps the old value in memory and has no
    // hook to clear.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Files::setBeforeRenameHook([](const std::string&) { _exit(3); });
        Settings::setString("name", std::string(100000, 'x'));
        _exit(0); // not reached: the hook ends the process first
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    EXPECT_EQ(Files::readText(path), before);
    // Memory here still holds the value from before the fork, so without a reload the next check
    // would say nothing about the file.
    Settings::reload();
    EXPECT_EQ(Settings::getString("name"), "old");
}

// Every atomic write waits for the disk: a value set again to itself writes nothing, and the
// changes inside a batch (nested ones too) are written once, when the outermost closes.
TEST_F(PlatformTest, SettingsWriteOnlyChangesAndOncePerBatch)
{
    int writes = 0;
    Files::setBeforeRenameHook([&](const std::string&) { ++writes; });
    Settings::setInt("a", 1);
    Settings::setString("s", "x");
    EXPECT_EQ(writes, 2);
    Settings::setInt("a", 1);
    Settings::setString("s", "x");
    Settings::deleteKey("missing");
    EXPECT_EQ(writes, 2);
    Settings::setString("a", "1"); // another type is another value
    EXPECT_EQ(writes, 3);
    {
        SaveBatch outer;
        {
            SaveBatch inner;
            Settings::setInt("a", 2);
            Settings::setFloat("f", 0.5f);
        }
        // Closing the inner batch leaves the outer one open, so the count stays at 3; the changes
        // to a, f and s then go out together as write 4.
        EXPECT_EQ(writes, 3);
        Settings::deleteKey("s");
        EXPECT_EQ(writes, 3);
        EXPECT_EQ(Settings::getInt("a"), 2); // read from memory while the file waits
    }
    EXPECT_EQ(writes, 4);
    // The hook refers to the local counter, so it must be gone before the test returns.
    Files::setBeforeRenameHook(nullptr);
    Settings::reload();
    EXPECT_EQ(Settings::getInt("a"), 2);
    EXPECT_FLOAT_EQ(Settings::getFloat("f"), 0.5f);
    EXPECT_FALSE(Settings::hasKey("s"));
}

TEST_F(PlatformTest, DamagedSettingsFileFallsBackToDefaults)
{
    // The object is cut off after its first pair: even the readable a = 1 is dropped, and the
    // caller's 5 comes back.
    Files::writeAtomic(Settings::filePath(), std::string_view("{\"a\": 1,"));
    Settings::reload();
    LogCapture log;
    EXPECT_EQ(Settings::getInt("a", 5), 5);
    EXPECT_TRUE(log.contains("damaged"));
}

TEST_F(PlatformTest, ResourcesResolveByNameAndStayInsideTheRoot)
{
    const auto root = dataDir() / "content";
    std::filesystem::create_directories(root / "Map");
    Files::writeAtomic((root / "Map" / "12.bytes").string(), std::string_view("abc"));
    Files::writeAtomic((dataDir() / "secret.txt").string(), std::string_view("no"));
    // The content root is shared by the whole process, so it is kept here and put back at the end.
    const std::string saved = Application::contentRoot();
    Application::setContentRoot(root.string());

    EXPECT_EQ(Resources::loadText("Map/12"), "abc");
    EXPECT_TRUE(Resources::exists("Map/12.bytes"));
    EXPECT_FALSE(Resources::exists("Map/13"));
    for (const char* bad : {"../secret", "/etc/passwd", "Map/../../secret", ""})
        EXPECT_FALSE(Resources::exists(bad)) << bad;

    Application::setContentRoot(saved);
}

TEST_F(PlatformTest, MainThreadQueueRunsPostedWorkAtTheNextFrame)
{
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadQueue::post([&] { ++ran; });
    });
    // The join makes sure that all 100 posts are in before ran is read; still 0 then, it shows
    // that posting alone runs nothing.
    worker.join();
    EXPECT_EQ(ran, 0);
    step();
    EXPECT_EQ(ran, 100);
}

} // namespace
