/*
 * Runs the built executable through the shell and pins down how its command line answers: exit
 * status, one line on the error stream for a refusal, nothing on the output stream. Most cases go
 * through one helper that hands back the status and both streams, so the tests only compare its
 * result. The help test takes command names from the registry linked into the test and asks the
 * separate process about each, so both must agree. One test calls the command table directly
 * instead, with string streams. Scratch files carry the process id, and runs within a process
 * follow one another.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Commands.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means no exit code was obtained: the pipe could not be opened, or the shell did
// not end by exiting.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The executable as a shell or a build step runs it, its output streams kept apart.
Outcome lobtoss(const std::string& args)
{
    // The process id keeps test processes running side by side off each other's file; calls within
    // one process can reuse the name because each removes the file before returning.
    const fs::path errFile = fs::temp_directory_path() / ("lobtoss-cli-" + std::to_string(::getpid()) + ".err");
    // A line that starts with settings or the program itself is run as given.
    const bool whole = args.rfind("LOBTOSS_", 0) == 0;
    // popen captures standard output only, so the error stream goes to the file. The arguments are
    // not quoted: the shell splits them at spaces and honours redirections in them.
    const std::string cmd = (whole ? args : std::string(LOBTOSS_EXE) + " " + args) + " 2>'" + errFile.string() + "'";
    Outcome o;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    // Reading until end of file before pclose keeps the child from blocking on a full pipe. A line
    // longer than the buffer arrives in pieces that the appending joins again.
    while (p && std::fgets(buf, sizeof buf, p))
        o.out += buf;
    // pclose returns a wait status, not the exit code, hence the macros.
    const int rc = p ? pclose(p) : -1;
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(errFile);
    o.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(errFile);
    return o;
}

// Counts newline characters, so a message without a final newline counts as 0 and fails a check
// for one line.
long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(CommandLineTest, BadArgumentsGetOneLineAndAFailure)
{
    // The parent folder is never created, so the picture has nowhere to go.
    const std::string nowhere = (fs::temp_directory_path() / "lobtoss-no-such-folder" / "shot.png").string();
    const char* cases[] = {
        "frobnicate",
        "--wat",
        "--level 3x",
        "play --level 3x",
        "play --level 0",
        "play --headless extra",
        "bot",
        "bot --level 3x",
        "bot --level 1 --seed x",
        "bot --level 1 --wat",
        "level",
        "level frobnicate",
        "level dump",
        "level dump 1 2",
        "level check a b",
        "level check --from 3",
        "level check --play --from 1x",
        "level check --play --from 2147483000 --to 2147483647",
        "level check --play --from 0",
        "level check --play --from 5 --to 3",
        "level check --play --jobs -3",
        "level check --play --jobs",
        "level check --play --kind BALL",
        "level check --play --from 1 --to 1 --kind DRUM", // level 1 is not a DRUM level
        "level check --play --seed -2",
        "level generate --out",
        "level generate leftover",
        "profile",
        "profile show",
        "profile show a b",
        "profile check a --raw",
        "screenshot",
        "--screenshot",
        "--screenshot --frames 1",
        "level generate --out --report r.md",
        "bot --level 1 --content --quiet",
        "screenshot a.png b.png",
        "screenshot a.png --frames 2x",
        "screenshot a.png --width 0",
        "--screenshot a.png --level 3x",
        "content-sounds",
        "content-sounds a b",
        "ui-art",
        "ui-shot a b",
        "relay --listen nowhere",
        "relay --region a=b",
        "relay --port 1",
    };
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    all.push_back("--screenshot " + nowhere + " --frames 1");
    for (const std::string& args : all) {
        const Outcome o = lobtoss(args);
        EXPECT_NE(o.status, 0) << args;
        EXPECT_EQ(lines(o.err), 1) << args << ": " << o.err;
        EXPECT_EQ(o.out, "") << args;
    }
}

TEST(CommandLineTest, EveryCommandDescribesItself)
{
    // The empty name stands for the program itself, whose usage line has no command after it; the
    // two-word names are subcommands, listed by hand.
    std::vector<std::string> commands = {"", "level dump", "level check", "level generate", "profile show",
                                         "profile check"};
    for (const engine::Command* c : engine::Commands::all())
        commands.push_back(c->name);
    for (const std::string& name : commands) {
        const Outcome o = lobtoss(name + " --help");
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.err, "") << name;
        EXPECT_NE(o.out.find("Usage: lobtoss" + (name.empty() ? "" : " " + name)), std::string::npos) << name << o.out;
    }
    // The top-level list names every command.
    const std::string top = lobtoss("--help").out;
    // The spaces on both sides keep a name from matching as part of a longer one.
    for (const engine::Command* c : engine::Commands::all())
        EXPECT_NE(top.find("  " + c->name + " "), std::string::npos) << c->name;
}

TEST(CommandLineTest, ParseErrorsStayInTheGivenStreams)
{
    std::ostringstream out, err;
    // Text printed straight to the process's own streams would miss `err` and fail the checks
    // below.
    EXPECT_EQ(engine::Commands::run({"level", "dump", "12", "13"}, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("lobtoss level dump: ", 0), 0u) << err.str();
    EXPECT_EQ(lines(err.str()), 1);
}

// Each bad input gets one line naming it, exit status 2 before anything runs, and nothing is
// written: not the data folder, not the file a bad option named.
class BadInputTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadInputTest, IsRefusedInOneLineWithNothingWritten)
{
    const fs::path scratch = fs::temp_directory_path() / ("lobtoss-bad-input-" + std::to_string(::getpid()));
    // Leftovers from an earlier process with the same id would otherwise be counted as written by
    // this run.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    std::string args = GetParam();
    // Replaces each occurrence, 7 being the length of the word; it ends only if the scratch path
    // does not itself contain that word.
    for (std::string::size_type at; (at = args.find("SCRATCH")) != std::string::npos;)
        args.replace(at, 7, scratch.string());
    // Starting with a setting makes the helper run the line as given, so the executable is spelled
    // out. The empty input gives `script -` an immediate end of file instead of a wait on the
    // terminal.
    const Outcome o = lobtoss("LOBTOSS_DATA_DIR='" + (scratch / "data").string() + "' " + std::string(LOBTOSS_EXE) +
                              " " + args + " </dev/null");
    EXPECT_EQ(o.status, 2) << args << ": " << o.err;
    EXPECT_EQ(lines(o.err), 1) << args << ": " << o.err;
    EXPECT_EQ(o.out, "") << args;
    std::vector<std::string> left;
    // Only files count, since the scratch and data folders were made above.
    for (const auto& e : fs::recursive_directory_iterator(scratch))
        if (!e.is_directory())
            left.push_back(e.path().string());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << args << ": wrote " << left.front();
    fs::remove_all(scratch);
}

// Test names may not hold spaces or slashes, so cases are named by index; a value inserted midway
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadInputTest,
    ::testing::Values("--screenshot /proc/lobtoss-shot.png --frames 1", "--screenshot SCRATCH --frames 1",
                      "--screenshot /proc/self/lobtoss.png --frames 1", "screenshot SCRATCH/a.png --level 1 --popup BogusPopup",
                      "screenshot SCRATCH/a.png --language xx", "bot --level 1 --seed -1",
                      "bot --level 1 --seed 12345678901234567890", "script SCRATCH/x.txt --seed -1",
                      "level check --play --seed 0x10", "play --level 0x10", "play --headless --level 2147483647",
                      "bot --level 1e3", "bot --level 1 --content SCRATCH/none", "script - --content SCRATCH/none",
                      "serve --content SCRATCH/none", "bot --level 1 --relay 127.0.0.1:1", "bot --level 1 --stake 2",
                      "level check --play --record /proc/x", "level generate --report /proc/x --out SCRATCH",
                      "level check --play --record SCRATCH", "relay --idle-timeout nan", "relay --idle-timeout -inf",
                      "bot --mode online --speed nan", "bot --mode online --speed inf", "bot --mode online --speed 1e999",
                      "screenshot SCRATCH/a.png --frames nan"),
    [](const ::testing::TestParamInfo<std::string>& info) { return "case" + std::to_string(info.index); });

} // namespace
