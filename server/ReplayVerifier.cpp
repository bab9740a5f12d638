/*
 * Proves a replay by running an executable on it and reading one line of JSON from its standard
 * output. A check writes the replay to a scratch file, starts the child, collects its output until
 * the pipe closes or time runs out, reaps the child and turns the line into a verdict. The set of
 * running pids is the state shared between threads: a cancel kills those children, and their
 * checks then end by the usual path when the pipe closes.
 */
#include "server/ReplayVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"

extern char** environ;

namespace server {

ChildProcessVerifier::ChildProcessVerifier(std::string exe, std::string scratch, std::chrono::milliseconds timeout)
    : _exe(std::move(exe)), _scratch(std::move(scratch)), _timeout(timeout)
{
}

std::string ChildProcessVerifier::thisGame()
{
    // A program without the replay command, such as a separate server, cannot verify with itself.
    if (!engine::Commands::find("replay"))
        return {};
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

void ChildProcessVerifier::cancel()
{
    // Only children of this verifier, each still unreaped (so its pid cannot be another's).
    std::lock_guard<std::mutex> g(_lock);
    for (pid_t pid : _running)
        ::kill(pid, SIGKILL);
}

ReplayVerdict ChildProcessVerifier::verify(const std::vector<std::uint8_t>& replay)
{
    // Starts as NO_VERDICT, so the early returns below need to fill in only the reason.
    ReplayVerdict v;
    if (_exe.empty()) {
        // Kept for a verifier to come, never posted unchecked.
        v.kind = ReplayVerdict::OTHER_BUILD;
        v.reason = "no verifier is configured";
        return v;
    }
    // Shared by all instances; with the process id it keeps parallel checks from writing the same
    // file. The first check of process 4321 uses check-4321-0.lobreplay.
    static std::atomic<std::uint64_t> next{0};
    std::error_code ec;
    // An error here is ignored because the write below then fails and reports it.
    std::filesystem::create_directories(_scratch, ec);
    const std::string file = (std::filesystem::path(_scratch) / ("check-" + std::to_string(::getpid()) + "-" +
                                                                 std::to_string(next++) + ".lobreplay")).string();
    if (!engine::Files::write(file, replay)) {
        v.reason = "cannot write the replay for the verifier";
        return v;
    }
    int out[2];
    // Close-on-exec keeps both ends out of children that other threads start at the same moment; a
    // stray write end would hold this pipe open after its own child has ended. The duplicate made
    // as the child's stdout does not carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        std::filesystem::remove(file, ec);
        v.reason = "cannot make a pipe";
        return v;
    }
    // posix_spawn, not fork: this process has many threads. The child starts with no signal
    // blocked (the server blocks its stop signals) and its stdout on the pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    // Whole seconds, cut down but at least 1: both 1500 ms and 500 ms are passed as "1".
    const std::string timeoutText = std::to_string(std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(_timeout).count()));
    std::vector<std::string> args = {_exe, "replay", "verify", "--json", "--timeout", timeoutText, file};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, _exe.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        std::filesystem::remove(file, ec);
        v.reason = "cannot start the verifier";
        return v;
    }
    {
        std::lock_guard<std::mutex> g(_lock);
        _running.insert(pid);
    }
    std::string text;
    // Five seconds beyond the limit the child was given, so it can report its own timeout first:
    // with 60 seconds it is killed at 65.
    const auto deadline = std::chrono::steady_clock::now() + _timeout + std::chrono::seconds(5);
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // Waits a second at most, then the loop works out the time left again.
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the output: no write end is left open, the parent's own having been
        // closed right after the spawn.
        if (n <= 0)
            break;
        // Output past the cap is still read but dropped, so a talkative child does not block on a
        // full pipe.
        if (text.size() < 64 * 1024)
            text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    // Reaps the child, killed or not. Its exit status is not used; the verdict rests on the output
    // alone.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> g(_lock);
        _running.erase(pid);
    }
    std::filesystem::remove(file, ec);
    if (killed) {
        v.reason = "no result within the time limit";
        return v;
    }
    const std::size_t nl = text.find('\n');
    // Parsing without exceptions gives a discarded value for broken or empty text, which fails the
    // object test below. That is also how a child killed by cancel() ends, with no verdict.
    const nlohmann::json line = nlohmann::json::parse(text.substr(0, nl), nullptr, false);
    if (!line.is_object()) {
        v.reason = "the verifier gave no result";
        return v;
    }
    if (line.value("otherBuild", false)) {
        v.kind = ReplayVerdict::OTHER_BUILD;
        v.reason = line.value("refused", std::string("another build"));
        return v;
    }
    // A match counts only with an integer score; {"matches": true} alone falls through to
    // MISMATCH.
    if (line.value("matches", false) && line.contains("score") && line["score"].is_number_integer()) {
        v.kind = ReplayVerdict::MATCHES;
        v.score = line["score"].get<std::int64_t>();
        return v;
    }
    v.kind = ReplayVerdict::MISMATCH;
    v.reason = line.value("mismatch", line.value("refused", std::string("does not match its claim")));
    return v;
}

} // namespace server
