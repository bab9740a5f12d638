// `lobtoss replay verify FILE|DIR`: plays replays again headless and says whether each comes out
// as it claims.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/GameRecorder.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Log.h"
#include "tools/LevelPlayCheck.h"
#include "tools/ReplayVerify.h"

namespace {

// Filled by the command line parser and then read by every fork; `path` may name a file or a
// folder, and `timeout` counts for each replay, not for the whole run.
struct VerifyOptions {
    std::string path;
    bool json = false;
    int jobs = 1;
    double timeout = 120.0;
    // Handed on to ReplayVerify unchanged; --any-build writes straight into it.
    ReplayVerify::Options verify;
};

std::string report(const VerifyOptions& o, const ReplayVerify::Outcome& out, const std::string& name)
{
    return o.json ? out.json(name) : out.line(name);
}

// One replay in this process: the line, and 0 when it matches its claim.
int verifyOne(const VerifyOptions& o, const std::string& path, std::string& line)
{
    // Each replay is played in a data folder of its own, as a fresh player would: the folder of
    // whoever runs the check is never touched.
    const std::string dataDir = levelScratchFolder(::getpid(), 0) + "-replay";
    std::error_code ec;
    // A child killed on its timeout does not reach the removal below, and process ids are reused,
    // so a leftover folder is cleared before the game reads it.
    std::filesystem::remove_all(dataDir, ec);
    ::setenv("LOBTOSS_DATA_DIR", dataDir.c_str(), 1);
    engine::Log::setEnabled(engine::Log::verbose());
    const ReplayVerify::Outcome out = ReplayVerify::verifyFile(path, o.verify);
    std::filesystem::remove_all(dataDir, ec);
    line = report(o, out, path);
    return out.matches ? 0 : 1;
}

// One running fork: the read end of its pipe, the place of its file in the list, and the output
// gathered so far.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::size_t index = 0;
    std::string text;
    // A steady clock, so that setting the system time neither stretches nor cuts the timeout.
    std::chrono::steady_clock::time_point started;
    // Keeps the signal from being sent twice, and later tells a timeout from a crash.
    bool killed = false;
};

// Every file in a fork of its own taken before any game state exists, at most `jobs` at once,
// each stopped after `timeout` seconds; lines in the order of the files.
int verifyMany(const VerifyOptions& o, const std::vector<std::string>& files)
{
    std::vector<std::string> lines(files.size());
    // A file counts as failed until its child reports otherwise, so one that could not be forked
    // is counted without further work.
    std::vector<int> codes(files.size(), 1);
    std::vector<Child> running;
    std::size_t next = 0;
    // Text still in the buffer would be copied into the children and could be printed more than
    // once.
    std::fflush(stdout);
    // Each pass fills the free places with new forks, waits briefly for output, then reads from or
    // collects the children. It ends when no file is left to start and no child is running.
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && static_cast<int>(running.size()) < o.jobs) {
            int pipeFds[2];
            if (::pipe(pipeFds) != 0) {
                std::fprintf(stderr, "lobtoss replay: cannot make a pipe\n");
                return 2;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(pipeFds[0]);
                std::string line;
                const int rc = verifyOne(o, files[next], line);
                line += "\n";
                // A pipe may take just part of the line, so writing goes on from `at`; an
                // interrupted call adds nothing and is tried again.
                for (std::size_t at = 0; at < line.size();) {
                    const ssize_t n = ::write(pipeFds[1], line.data() + at, line.size() - at);
                    if (n <= 0 && errno != EINTR)
                        break;
                    at += n > 0 ? static_cast<std::size_t>(n) : 0;
                }
                ::_exit(rc);
            }
            ::close(pipeFds[1]);
            // The file gets its refusal line and the loop moves on, so one failed fork does not
            // end the run.
            if (pid < 0) {
                ::close(pipeFds[0]);
                lines[next] = files[next] + ": refused: cannot fork";
                ++next;
                continue;
            }
            running.push_back({pid, pipeFds[0], next, {}, std::chrono::steady_clock::now()});
            ++next;
        }
        // Rebuilt on each pass so that `fds[i]` belongs to `running[i]`. The wait is limited to
        // 100 ms, because a silent child would otherwise keep its own timeout from being noticed.
        std::vector<pollfd> fds;
        for (const Child& c : running)
            fds.push_back({c.out, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 100);
        const auto now = std::chrono::steady_clock::now();
        // Runs from the back because a collected child is erased: with three children, erasing
        // number 1 moves number 2, which is already done, and leaves number 0 in step with `fds`.
        for (std::size_t i = running.size(); i-- > 0;) {
            Child& c = running[i];
            // A hang-up can arrive with text still in the pipe. One block is taken per pass, and
            // the child is collected only once `read` gives 0 for the end, or a real error.
            if (fds[i].revents & (POLLIN | POLLHUP)) {
                char buf[4096];
                const ssize_t n = ::read(c.out, buf, sizeof buf);
                if (n > 0) {
                    c.text.append(buf, static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
            } else if (!c.killed && std::chrono::duration<double>(now - c.started).count() > o.timeout) {
                ::kill(c.pid, SIGKILL);
                // The child is not collected here: its death closes the pipe, and a later pass
                // sees the hang-up and takes the usual way out.
                c.killed = true;
                continue;
            } else {
                continue;
            }
            // The child closed its end: collect it.
            ::close(c.out);
            // Without this wait the ended child would stay as a zombie; a signal that interrupts
            // the wait just repeats it.
            int status = 0;
            while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The child ended its line with a newline, and the final print adds one again.
            std::string text = c.text;
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            // Tested before the signal, since a child stopped for its timeout has also died of one
            // and would be reported as a crash.
            if (c.killed)
                text = files[c.index] + ": refused: no result within " + std::to_string(static_cast<int>(o.timeout)) + " s";
            else if (WIFSIGNALED(status))
                text = files[c.index] + ": refused: the check stopped on signal " + std::to_string(WTERMSIG(status));
            lines[c.index] = text;
            // The exit status counts only for a child that ended by itself; a crash or a timeout
            // is 1.
            codes[c.index] = WIFEXITED(status) && !c.killed ? WEXITSTATUS(status) : 1;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    int failed = 0;
    // Printed after the last child is collected, so the order is that of `files` even if the
    // second replay finished before the first.
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::printf("%s\n", lines[i].c_str());
        failed += codes[i] != 0;
    }
    if (!o.json)
        std::printf("%zu replay(s), %d not proved\n", files.size(), failed);
    return failed ? 1 : 0;
}

int verify(const VerifyOptions& o)
{
    // With an error code the calls do not throw. A path that does not exist is simply no
    // directory, and goes on as a single file whose child reports that it cannot be read.
    std::error_code ec;
    if (std::filesystem::is_directory(o.path, ec)) {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(o.path, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".lobreplay")
                files.push_back(entry.path().string());
        // A directory is listed in no set order; sorting makes two runs over the same folder print
        // alike.
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::fprintf(stderr, "lobtoss replay: no .lobreplay file in %s\n", o.path.c_str());
            return 2;
        }
        return verifyMany(o, files);
    }
    // One file is still played in a fork: the timeout holds, and a crash is one line.
    return verifyMany(o, {o.path});
}

// The thrown balls of a replayed game, a line a frame while any flies: "TICK X Y Z [X Y Z...]".
// The ghost of a level's best game is drawn from it.
int trace(const std::string& path)
{
    // The game is played in this very process, with no fork and no wall-clock limit, in a scratch
    // folder that is removed afterwards.
    const std::string dataDir = levelScratchFolder(::getpid(), 0) + "-trace";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    ::setenv("LOBTOSS_DATA_DIR", dataDir.c_str(), 1);
    engine::Log::setEnabled(engine::Log::verbose());
    // A ghost is a picture: a best game of an older build still shows how it went.
    ReplayVerify::Options options;
    options.anyBuild = true;
    // Runs after each game step inside `verifyFile`, so the lines are printed while the game
    // plays.
    options.onFrame = [] {
        BallManager* balls = BallManager::Instance();
        if (!balls)
            return;
        std::string line;
        for (const auto& ref : balls->balls()) {
            const Ball* b = ref.get();
            // Balls that are gone, inactive or not yet thrown are left out; a frame without a
            // flying ball prints nothing.
            if (!b || !b->gameObject().activeInHierarchy() || !b->isShoot())
                continue;
            const glm::vec3 p = b->transform().position();
            char at[64];
            // Each position starts with a space, so the tick can be put directly in front: tick 42
            // with one ball gives "42 1.000 2.000 3.000".
            std::snprintf(at, sizeof at, " %.3f %.3f %.3f", p.x, p.y, p.z);
            line += at;
        }
        if (!line.empty())
            std::printf("%u%s\n", GameRecorder::Instance().tick(), line.c_str());
    };
    const ReplayVerify::Outcome out = ReplayVerify::verifyFile(path, options);
    std::filesystem::remove_all(dataDir, ec);
    // Only a refusal fails the trace. A replay that differs from its claim still returns 0, as its
    // frames have been printed.
    if (!out.refused.empty()) {
        std::fprintf(stderr, "lobtoss replay: %s: %s\n", path.c_str(), out.refused.c_str());
        return 1;
    }
    return 0;
}

engine::CommandAction define(CLI::App& parser)
{
    // The options are bound to these objects by reference and filled after this function returns,
    // so the action keeps them alive.
    auto o = std::make_shared<VerifyOptions>();
    auto tracePath = std::make_shared<std::string>();
    parser.require_subcommand(1);
    CLI::App* t = parser.add_subcommand("trace", "print where a replay's thrown balls fly, frame by frame");
    t->add_option("file", *tracePath, "a replay file")->required()->check(CLI::ExistingFile)->type_name("FILE");
    CLI::App* v = parser.add_subcommand("verify", "play replays again headless and compare them with their claims");
    v->footer("Plays FILE (or every .lobreplay in DIR) again with no display and prints, for each, the result "
              "(cleared, score, stars, balls, seconds) and whether it matches what the file claims. Exit status 1 "
              "when any does not match, is damaged or is of another build; the line says which level and throw "
              "went another way.");
    v->add_option("path", o->path, "a replay file or a folder of them")->required()->type_name("FILE|DIR");
    v->add_flag("--json", o->json, "one JSON object a replay: file, mode, level, cleared, score, stars, balls, "
                                   "seconds, matches (and claim, mismatch; or refused, otherBuild)");
    v->add_option("--jobs", o->jobs, "replays played at once (default 1)")->check(CLI::Range(1, 64))->type_name("N");
    v->add_flag("--any-build", o->verify.anyBuild,
                "play replays of other code or content too (the corpus check: do games still come out the same?)");
    v->add_option("--timeout", o->timeout, "wall-clock seconds a replay may take (default 120)")
        ->check(CLI::Range(1.0, 3600.0))
        ->type_name("S");
    // One subcommand is required, so if `trace` was not given it must be `verify`.
    return [o, t, tracePath] { return t->parsed() ? trace(*tracePath) : verify(*o); };
}

const engine::CommandRegistration reg({"replay", "play replays again headless and prove their results", define});

} // namespace
