#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/platform/Files.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class FilesTest : public WorldFixture {};

TEST_F(FilesTest, ReadOfWhatIsNoReadableFileIsEmptyNotAnError)
{
    LogCapture log;
    std::filesystem::create_directories(dataDir() / "folder");
    for (const char* name : {"missing.json", "folder"}) {
        SCOPED_TRACE(name);
        const std::string path = (dataDir() / name).string();
        EXPECT_FALSE(Files::read(path).has_value());
        EXPECT_FALSE(Files::readText(path).has_value());
    }
}

// Only regular files are read, and only up to the limit; everything else is refused at once
// (a FIFO without a writer would block, /dev/zero would never end).
TEST_F(FilesTest, ReadsRegularFilesWithinTheirLimitOnly)
{
    std::filesystem::create_directories(dataDir() / "folder");
    const std::string fifo = (dataDir() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(Files::write((dataDir() / "small").string(), std::string_view("abc")));
    ASSERT_TRUE(Files::write((dataDir() / "big").string(), std::string(2049, 'x')));
    const struct {
        std::string path;
        std::size_t limit;
        std::optional<std::size_t> size;
        const char* why;
    } cases[] = {
        {(dataDir() / "small").string(), 2048, 3, ""},
        {(dataDir() / "small").string(), 3, 3, ""},
        {(dataDir() / "big").string(), 2049, 2049, ""},
        {(dataDir() / "big").string(), 2048, std::nullopt, "larger than 2048 bytes"},
        {(dataDir() / "missing").string(), 2048, std::nullopt, "no such file"},
        {(dataDir() / "folder").string(), 2048, std::nullopt, "a folder"},
        {fifo, 2048, std::nullopt, "not a regular file"},
        {"/dev/zero", 2048, std::nullopt, "not a regular file"},
        {"/dev/zero", ReadLimit::ASSET, std::nullopt, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.limit));
        std::string why;
        const auto bytes = Files::read(c.path, c.limit, &why);
        ASSERT_EQ(bytes.has_value(), c.size.has_value()) << why;
        if (bytes)
            EXPECT_EQ(bytes->size(), *c.size);
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Two processes replacing one file as fast as they can, killed together at random moments: a
// reader, during the run and after each kill, only ever sees one writer's whole file.
TEST_F(FilesTest, TwoWritersOfOneFileNeverLeaveHalfOfOne)
{
    const std::string path = (dataDir() / "shared.dat").string();
    std::filesystem::create_directories(dataDir());
    // Sizes far apart, so that a file cut by the other writer shows in its length or its bytes.
    const std::string texts[2] = {std::string(100000, 'a'), std::string(300, 'b')};
    ASSERT_TRUE(Files::writeAtomic(path, texts[0]));
    const auto whole = [&] {
        const auto text = Files::readText(path);
        return text && (*text == texts[0] || *text == texts[1]);
    };
    std::mt19937 rng(7);
    int reads = 0, bad = 0;
    for (int round = 0; round < 40; ++round) {
        std::fflush(nullptr);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0) {
                while (Files::writeAtomic(path, texts[w])) {
                }
                _exit(1);
            }
        }
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::microseconds(std::uniform_int_distribution<int>(0, 10000)(rng));
        do {
            bad += !whole();
            ++reads;
        } while (std::chrono::steady_clock::now() < until);
        for (pid_t pid : writers)
            ::kill(pid, SIGKILL);
        for (pid_t pid : writers)
            ::waitpid(pid, nullptr, 0);
        bad += !whole();
        ++reads;
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";

    // The next process to write the file clears away what the killed writers left half-done.
    const pid_t next = fork();
    ASSERT_GE(next, 0);
    if (next == 0)
        _exit(Files::writeAtomic(path, texts[1]) ? 0 : 1);
    ASSERT_EQ(::waitpid(next, nullptr, 0), next);
    EXPECT_TRUE(whole());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        if (e.path().filename() != "shared.dat")
            left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

} // namespace
