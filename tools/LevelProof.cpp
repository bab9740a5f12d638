/*
 * Has the bot play a player's level in a child process and turns its output into a LevelProof.
 * play() checks the level, runs the bot through runAndRead() with a scratch data folder and reads
 * its result line; prove() writes the thresholds and the proof into the level's files when that
 * run cleared. The editor's overload saves first, because the bot reads the level from disk, and
 * reloads afterwards.
 */
#include "tools/LevelProof.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/LevelEditor.h"
#include "core/LevelFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "tools/LevelPlayCheck.h"

extern char** environ;

namespace {

std::string selfExecutable()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("lobtoss") : p.string();
}

// Runs argv with `env` added to this process's environment and returns what it printed, or
// none when it could not start or ran past `wallSeconds` (it is killed then).
std::optional<std::string> runAndRead(const std::vector<std::string>& args, const std::string& dataDir, int wallSeconds,
                                      std::string* why)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) {
        *why = "cannot make a pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so a hung bot goes with everything it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its own pid; the kill(-pid)
    // below depends on that.
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env;
    // An inherited LOBTOSS_DATA_DIR is left out (17 is the length of the name with its '='), so
    // the child sees one value, the scratch folder.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LOBTOSS_DATA_DIR=", 17) != 0)
            env.emplace_back(*e);
    env.push_back("LOBTOSS_DATA_DIR=" + dataDir);
    std::vector<char*> cenv;
    for (auto& e : env)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, cargv.data(), cenv.data());
    // The parent must also close its write end here, or read() would not report end of file once
    // the bot exits.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        *why = "cannot start the bot (" + std::string(std::strerror(rc)) + ")";
        return std::nullopt;
    }
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, wallSeconds));
    bool hung = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            hung = true;
            break;
        }
        pollfd fd{pipeFd[0], POLLIN, 0};
        // Waits at most a second at a time: with 300000 ms left it waits up to 1000, and a timeout
        // goes round to test the deadline again.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeFd[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFd[0]);
    // The negative pid signals the whole group. It is sent before waitpid, while the unreaped
    // child still holds its pid, so the number cannot have passed to another process.
    if (hung)
        ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        *why = "the bot did not finish within " + std::to_string(wallSeconds) + " s";
        return std::nullopt;
    }
    // Only death by a signal discards the output. A non-zero exit code is not looked at, so play()
    // can still read a result line the bot printed.
    if (WIFSIGNALED(status)) {
        *why = "the bot crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
        return std::nullopt;
    }
    return out;
}

} // namespace

std::string LevelProof::summary() const
{
    std::ostringstream s;
    if (!ran)
        return "not proved: " + error;
    if (!cleared) {
        s << "not proved: the bot did not clear it";
        if (mission > 0)
            s << "; it scored " << score << " of the " << mission << " the mission asks";
        if (!unreached.empty()) {
            s << "; it could not reach ";
            for (std::size_t i = 0; i < unreached.size(); ++i)
                s << (i ? ", " : "") << unreached[i];
        }
        return s.str();
    }
    s << "proved: " << balls << " balls thrown, " << perfect << " perfect, in " << static_cast<int>(seconds + 0.5f)
      << " s; three stars from " << star3 << "% and two from " << star2 << "% of the limit";
    return s.str();
}

void LevelProof::thresholds(int balls, int perfect, int limit, int& star3, int& star2)
{
    if (limit <= 0) {
        star3 = star2 = 0;
        return;
    }
    // A run is worth perfect + limit - balls, and the last 1 is the miss of slack. With 4 balls, 2
    // perfect and a limit of 10, reached is 7.
    const int reached = perfect + limit - balls - 1;
    // The inner -1 puts the percentage just under the reached share: (700 - 1) / 10 gives 69, and
    // 69% of 10 is 6.9, below 7. Two stars allow two more: (500 - 1) / 10 gives 49. A negative
    // result is clamped to 0, and star3 as the upper bound keeps star2 from exceeding it.
    star3 = std::clamp((100 * reached - 1) / limit, 0, 100);
    star2 = std::clamp((100 * (reached - 2) - 1) / limit, 0, star3);
}

LevelProof LevelProof::play(const std::string& folder, const std::string& name, const std::string& exe, long long seed,
                            int wallSeconds)
{
    LevelProof p;
    std::string why;
    auto files = CustomLevel::read(folder, name, &why);
    if (!files) {
        p.error = why;
        return p;
    }
    if (std::string problem = files->problem(); !problem.empty()) {
        p.error = problem;
        return p;
    }
    const LevelFile file = *LevelFile::parse(files->level);
    p.limit = file._limit;
    if (file._type != GameManager::CAN && file._type != GameManager::FRUITS && file._type != GameManager::ONESHOT)
        p.mission = file._missionValue;
    // The bot plays from a data folder of its own: its profile is not the player's.
    const std::string scratch = levelScratchFolder(static_cast<int>(::getpid()), 0) + "-" + name;
    std::error_code ec;
    // Leftovers of an earlier process with the same pid could give the bot an old profile. With
    // `ec` a failed removal does not throw.
    std::filesystem::remove_all(scratch, ec);
    const std::vector<std::string> args = {exe.empty() ? selfExecutable() : exe, "bot", "--custom", name, "--levels",
                                           folder, "--content", engine::Application::contentRoot(), "--seed",
                                           std::to_string(seed), "--quiet"};
    auto out = runAndRead(args, scratch, wallSeconds, &why);
    std::filesystem::remove_all(scratch, ec);
    if (!out) {
        p.error = why;
        return p;
    }
    std::string last;
    std::istringstream lines(*out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            last = line;
    // With exceptions off, an empty or broken line parses to a discarded value, which is not an
    // object and ends as no result.
    const auto j = nlohmann::json::parse(last, nullptr, false);
    if (!j.is_object()) {
        p.error = "the bot gave no result";
        return p;
    }
    if (auto r = j.find("reason"); r != j.end() && r->is_string()) {
        p.error = "the bot did not play it: " + r->get<std::string>();
        return p;
    }
    p.ran = true;
    p.cleared = j.value("cleared", false);
    p.balls = j.value("balls", 0);
    p.perfect = j.value("perfect", 0);
    p.hits = j.value("hits", 0);
    p.score = j.value("score", 0);
    p.seconds = j.value("seconds", 0.0f);
    if (auto s = j.find("standing"); s != j.end() && s->is_array())
        for (const auto& t : *s)
            if (t.is_string())
                p.unreached.push_back(t.get<std::string>());
    if (p.cleared)
        thresholds(p.balls, p.perfect, p.limit, p.star3, p.star2);
    return p;
}

LevelProof LevelProof::prove(const std::string& folder, const std::string& name, const std::string& exe)
{
    LevelProof p = play(folder, name, exe);
    if (!p.cleared)
        return p;
    std::string why;
    auto files = CustomLevel::read(folder, name, &why);
    if (!files) {
        // Clearing ran as well makes summary() print the error; with cleared alone it would say
        // the bot did not clear the level.
        p.cleared = p.ran = false;
        p.error = why;
        return p;
    }
    LevelFile file = *LevelFile::parse(files->level);
    file._star3 = p.star3;
    file._star2 = p.star2;
    // The fingerprint below is taken from `files`, so the level with its new thresholds has to be
    // in place first.
    files->level = file.write();
    // Existing rules are parsed and kept, with only the proof replaced; a level without a rules
    // file starts from the defaults.
    CustomLevel::Rules rules = files->rules ? CustomLevel::Rules::parse(*files->rules) : CustomLevel::Rules{};
    rules.proof = CustomLevel::Proof{p.balls, p.perfect, p.limit, p.seconds, p.star3, p.star2, files->fingerprint()};
    files->rules = rules.write();
    if (!CustomLevel::write(folder, *files, &why)) {
        p.cleared = p.ran = false;
        p.error = why;
    }
    return p;
}

LevelProof LevelProof::prove(LevelEditor& editor, const std::string& folder)
{
    LevelProof p;
    if (editor.name().empty()) {
        p.error = "the level has no name yet: save it first";
        return p;
    }
    if (std::string why = editor.save(folder, editor.name()); !why.empty()) {
        p.error = why;
        return p;
    }
    p = prove(folder, editor.name());
    if (p.cleared) {
        // The editor takes the thresholds the proof wrote, so a later save keeps the proof.
        std::string why;
        editor.openCustom(folder, editor.name(), &why);
    }
    return p;
}

namespace {
// Runs during static initialisation and puts the proof behind LevelEditor::prover(), so a caller
// holding only the editor can start it. `proved` reports the outcome and the returned string is
// the line to show.
[[maybe_unused]] const bool installed = [] {
    LevelEditor::prover() = [](LevelEditor& editor, const std::string& folder, bool& proved) {
        const LevelProof p = LevelProof::prove(editor, folder);
        proved = p.cleared;
        return p.summary();
    };
    return true;
}();
} // namespace
