/*
 * Has bot child processes play levels and turns their output into grades, a printed report and
 * optional bot records. runLevelPlayCheck checks the arguments and lists the levels; playLevels
 * reads each level file, queues the levels and hands them to one of two schedulers, long-lived
 * workers or one process per level. Both schedulers run on a single thread around poll, read the
 * bot's lines from pipes, let interpret fill the result and pass it to the same record callback. A
 * child that fails leaves an error text in its level's result and the run goes on.
 */
#include "tools/LevelPlayCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/Def.h"
#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "tools/LevelDesign.h"
#include "tools/LevelGenerator.h"

extern char** environ;

namespace {

// One bot process playing a single level. The level number in result must be set before spawnBot,
// which fills in the rest; finish then reaps the process, closes fd and removes dataDir.
struct Running {
    pid_t pid = -1;
    int fd = -1;
    std::string output;
    std::string dataDir;
    LevelPlayResult result;
};

// The bot is this same program, found through the kernel's link to the running executable.
std::string selfExecutable()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("lobtoss") : p.string();
}

// Starts a bot with its standard output on a pipe that r.fd reads. On failure both pipe ends are
// closed and r.fd is left untouched.
bool spawnBot(const std::string& exe, const std::string& root, long long seed, Running& r)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string level = std::to_string(r.result.level);
    std::vector<std::string> argv = {exe, "bot", "--level", level, "--content", root, "--quiet"};
    // A fixed seed per level keeps a run repeatable: the wind is the one random draw of a level.
    argv.push_back("--seed");
    // A negative seed means the level number: level 37 with seed -1 plays with 37, while seed 5
    // gives 5 to every level.
    argv.push_back(std::to_string(seed >= 0 ? seed : r.result.level));
    // These pointers lead into the strings of argv, which must not change or go away before the
    // spawn; the list ends with a null.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // Each bot gets a data folder of its own: they would otherwise share one profile file.
    r.dataDir = (std::filesystem::temp_directory_path() /
                 ("lobtoss-check-" + std::to_string(::getpid()) + "-" + level)).string();
    // The inherited variable is dropped before the new one is added, so the bot does not see the
    // name twice. 17 is the length of the name with its equals sign.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LOBTOSS_DATA_DIR=", 17) != 0)
            env.emplace_back(*e);
    }
    env.push_back("LOBTOSS_DATA_DIR=" + r.dataDir);
    std::vector<char*> cenv;
    for (auto& e : env)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const int rc = posix_spawn(&r.pid, exe.c_str(), &actions, nullptr, cargv.data(), cenv.data());
    // The parent's copy of the write end has to be closed as well, or reading the pipe would never
    // come to an end of file after the bot exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return false;
    }
    r.fd = pipeFd[0];
    return true;
}

// What a bot's output and exit say about its level. `exitCode` is meaningful when not `signal`.
void interpret(const std::string& output, int signal, int exitCode, LevelPlayResult& result)
{
    // The bot's last line is its JSON result.
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{')
            last = line;
    }
    // Parsing without exceptions gives a discarded value for broken or empty text, which fails the
    // is_object tests below.
    auto j = nlohmann::json::parse(last, nullptr, false);
    // A stated reason is looked at before the exit status, so a bot that declined a level and then
    // exited with an error still reports why.
    if (j.is_object() && j.contains("reason") && j["reason"].is_string()) {
        result.error = "not played: " + j["reason"].get<std::string>();
        return;
    }
    if (signal != 0 || exitCode != 0 || !j.is_object()) {
        result.error = signal != 0 ? "the bot crashed (signal " + std::to_string(signal) + ")" : "the bot gave no result";
        return;
    }
    // Set only here, once there is a result object and a normal exit with 0. Keys absent from the
    // object fall back to zero or false.
    result.ran = true;
    result.cleared = j.value("cleared", false);
    result.balls = j.value("balls", 0);
    result.hits = j.value("hits", 0);
    result.perfect = j.value("perfect", 0);
    result.score = j.value("score", 0);
    result.seconds = j.value("seconds", 0.0f);
}

// Called once the pipe has reached its end; waitpid then blocks until the process is gone, which
// also prevents a zombie.
void finish(Running& r)
{
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    ::close(r.fd);
    std::error_code ec;
    std::filesystem::remove_all(r.dataDir, ec);
    // A status that is neither an exit nor a signal is passed on as exit code 1, a failure.
    interpret(r.output, WIFSIGNALED(status) ? WTERMSIG(status) : 0, WIFEXITED(status) ? WEXITSTATUS(status) : 1,
              r.result);
}

// A `bot --serve` process and the level it is playing, if any.
struct Worker {
    // -1 while no process runs; feed starts one when it finds this.
    pid_t pid = -1;
    int in = -1;  // its requests
    int out = -1; // its lines
    std::string pending; // read, not yet a whole line
    std::string output;  // the current level's lines so far
    // True from a sent request until its end line arrives or the worker is lost. It also tells
    // stopWorker that a level's folder may be left behind.
    bool busy = false;
    LevelPlayResult result;
    std::chrono::steady_clock::time_point started;
};

bool spawnWorker(const std::string& exe, const std::string& root, Worker& w)
{
    // Close-on-exec, so that no other worker holds these ends open past this one's death.
    int toWorker[2], fromWorker[2];
    if (::pipe2(toWorker, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating a descriptor clears close-on-exec on the copy, so the worker keeps its own two
    // ends as standard input and output while the originals vanish at exec.
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own: a hung worker is killed together with the level it forked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid the group's id as well, which is what the kill of -pid in
    // stopWorker relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<std::string> argv = {exe, "bot", "--serve", "--content", root};
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const int rc = posix_spawn(&w.pid, exe.c_str(), &actions, &attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    if (rc != 0) {
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        w.pid = -1;
        return false;
    }
    w.in = toWorker[1];
    w.out = fromWorker[0];
    // The same Worker is reused after a process dies, so half a line from the old one must not be
    // joined to the new one's output.
    w.pending.clear();
    w.output.clear();
    w.busy = false;
    return true;
}

bool sendLevel(Worker& w, const LevelPlayResult& level, long long seed)
{
    // A fixed seed per level keeps a run repeatable: the wind is the one random draw of a level.
    const std::string line =
        "level " + std::to_string(level.level) + " " + std::to_string(seed >= 0 ? seed : level.level) + "\n";
    // On a failed or short write the Worker is left unchanged and the caller still has the level
    // in its queue, ready for another worker.
    if (::write(w.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return false;
    w.busy = true;
    w.result = level;
    w.output.clear();
    w.started = std::chrono::steady_clock::now();
    return true;
}

// Ends a worker (killing it with `signal` first unless 0) and returns how it went.
int stopWorker(Worker& w, int signal)
{
    // With signal 0 this end of input is the worker's only cue to exit, and the wait below lasts
    // until it does.
    if (w.in >= 0)
        ::close(w.in);
    // The negative pid addresses the whole process group, including a level the worker has forked.
    if (signal != 0)
        ::kill(-w.pid, signal);
    int status = 0;
    // A signal handled here can interrupt the wait; without the retry the worker would stay
    // unreaped and its status unknown.
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(w.out);
    // The level it was playing keeps its data folder when the worker dies under it.
    if (w.busy) {
        std::error_code ec;
        std::filesystem::remove_all(levelScratchFolder(w.pid, w.result.level), ec);
    }
    // The flag busy is left as it was, so callers clear it after this call. Clearing it earlier
    // would skip the folder's removal above.
    w.in = w.out = w.pid = -1;
    return status;
}

// Reads the shares of the limit needed for three and two stars. The level is the count of
// non-empty lines, not the first field: a third line of "3,90,70" gives level 3 the pair 0.9 and
// 0.7. No file means an empty map.
std::map<int, std::pair<double, double>> readStars(const std::string& root)
{
    std::map<int, std::pair<double, double>> stars;
    auto text = engine::Files::readText(root + "/Data/StarData.txt");
    if (!text)
        return stars;
    std::istringstream lines(*text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        ++n;
        std::istringstream fields(line);
        std::string a, b, c;
        std::getline(fields, a, ',');
        std::getline(fields, b, ',');
        std::getline(fields, c, ',');
        // stod throws on a missing or unreadable number. The level then gets no entry, but its
        // line has been counted, so later levels keep their numbers.
        try {
            stars[n] = {std::stod(b) * 0.01, std::stod(c) * 0.01};
        } catch (...) {
        }
    }
    return stars;
}

// For these kinds the level's limit is reported in seconds; for the others it counts balls.
bool isTimed(int kind)
{
    return kind == GameManager::RTARGET || kind == GameManager::PARASUIT || kind == GameManager::HTARGET ||
           kind == GameManager::DRUM;
}

// The cores this process may run on (taskset narrows them), not every core of the machine.
int coresToRunOn()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when it cannot tell, and at least one job is needed.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

using Record = std::function<void(LevelPlayResult)>;

// Keeps up to `jobs` bots running, collects their output as it arrives and starts the next level
// when one ends.
void playEachInItsOwnProcess(const std::string& exe, const LevelPlayOptions& options, int jobs,
                             std::deque<LevelPlayResult>& queue, const Record& record)
{
    std::vector<Running> running;
    while (!queue.empty() || !running.empty()) {
        while (!queue.empty() && static_cast<int>(running.size()) < jobs) {
            Running r;
            r.result = queue.front();
            queue.pop_front();
            if (!spawnBot(exe, options.contentRoot, options.seed, r)) {
                r.result.error = "cannot start the bot";
                record(r.result);
                continue;
            }
            running.push_back(std::move(r));
        }
        // Reached when no bot could be started; the queue is empty by then, so the outer loop
        // ends.
        if (running.empty())
            continue;
        std::vector<pollfd> fds;
        for (auto& r : running)
            fds.push_back({r.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 1000);
        // Goes backwards because a finished entry is erased: the entries still to be visited keep
        // their index and go on matching fds.
        for (std::size_t i = running.size(); i-- > 0;) {
            // A hang-up can arrive with output still in the pipe, so it leads to a read like any
            // other; the bot is finished only when read returns no more bytes.
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(running[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            finish(running[i]);
            record(running[i].result);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Gives each worker one level at a time and a new one when the result is in. A worker outlives its
// levels and is replaced only when it dies, hangs or cannot be written to.
void playInWorkers(const std::string& exe, const LevelPlayOptions& options, int jobs, std::deque<LevelPlayResult>& queue,
                   const Record& record)
{
    // A worker that dies between requests must not take this process down with a write to it.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // No more workers than levels: 8 jobs for 3 levels make 3. The vector is not resized
    // afterwards, so the pointers taken in the loop below stay valid.
    std::vector<Worker> workers(static_cast<std::size_t>(std::min<std::size_t>(jobs, queue.size())));
    // Leaves the worker either busy with a level or idle because the queue is empty, starting a
    // process first if it has none.
    auto feed = [&](Worker& w) {
        while (!queue.empty() && !w.busy) {
            // Each failed start uses up one level, so the loop ends even if no worker can be
            // started at all.
            if (w.pid < 0 && !spawnWorker(exe, options.contentRoot, w)) {
                LevelPlayResult r = queue.front();
                queue.pop_front();
                r.error = "cannot start the bot";
                record(r);
                continue;
            }
            // The level leaves the queue only after it was sent, so a dead worker does not lose
            // it.
            if (sendLevel(w, queue.front(), options.seed)) {
                queue.pop_front();
                return;
            }
            stopWorker(w, SIGKILL); // it went away since its last level: start another
        }
    };
    // The worker died or was killed under its level: that level fails, a new worker takes the rest.
    auto lost = [&](Worker& w, const std::string& why) {
        LevelPlayResult r = w.result;
        r.error = why;
        stopWorker(w, SIGKILL);
        w.busy = false;
        record(r);
    };
    for (Worker& w : workers)
        feed(w);
    // At least one second, even for a limit of zero or less.
    const auto limit = std::chrono::seconds(std::max(1, options.levelSeconds));
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Worker*> polled;
        for (Worker& w : workers) {
            if (w.busy) {
                fds.push_back({w.out, POLLIN, 0});
                polled.push_back(&w);
            }
        }
        // feed leaves a worker idle only when the queue is empty, so no busy worker means that
        // everything is done. Otherwise the poll wakes at least twice a second to let the time
        // limit be checked.
        if (fds.empty())
            break;
        ::poll(fds.data(), fds.size(), 500);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            Worker& w = *polled[i];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = ::read(w.out, buffer, sizeof buffer);
                if (n <= 0) {
                    if (n < 0 && errno == EINTR)
                        continue;
                    // The kill clears away what is left of the group. A worker that had already
                    // ended keeps its own exit status until it is reaped, so the message below
                    // still tells how it went.
                    const int status = stopWorker(w, SIGKILL);
                    w.busy = false;
                    LevelPlayResult r = w.result;
                    r.error = WIFSIGNALED(status) ? "the bot's worker died (signal " + std::to_string(WTERMSIG(status)) + ")"
                                                  : "the bot's worker ended before its result";
                    record(r);
                    feed(w);
                    continue;
                }
                w.pending.append(buffer, static_cast<std::size_t>(n));
                // One read may bring several lines or part of one. Whole lines are taken off the
                // front and the rest waits in pending for the next read.
                for (std::size_t nl; w.busy && (nl = w.pending.find('\n')) != std::string::npos;) {
                    const std::string line = w.pending.substr(0, nl);
                    w.pending.erase(0, nl + 1);
                    // Lines without this mark belong to the level's output; the marked one closes
                    // the level and says how it went.
                    if (line.rfind("#end ", 0) != 0) {
                        w.output += line + "\n";
                        continue;
                    }
                    std::istringstream end(line.substr(5));
                    std::string how;
                    int value = 1;
                    // For "#end signal 11" this gives "signal" and 11, and interpret reports a
                    // crash by signal 11. A word other than "exit", "signal" or "refused" counts
                    // as exit code 1.
                    end >> how >> value;
                    LevelPlayResult r = w.result;
                    if (how == "refused")
                        r.error = "the bot's worker refused it: " + line.substr(13);
                    else
                        interpret(w.output, how == "signal" ? value : 0, how == "exit" ? value : 1, r);
                    w.busy = false;
                    record(r);
                }
                if (!w.busy)
                    feed(w);
            } else if (std::chrono::steady_clock::now() - w.started > limit) {
                lost(w, "the bot hung: no result in " + std::to_string(limit.count()) + " s");
                feed(w);
            }
        }
    }
    // The workers still alive are idle here, so they are asked to leave by closing their input
    // rather than killed.
    for (Worker& w : workers) {
        if (w.pid >= 0)
            stopWorker(w, 0);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

} // namespace

// The name is built from the worker's pid and the level alone, so stopWorker can work out which
// folder a dead worker left. Worker 4242 on level 17 gets lobtoss-bot-4242-17.
std::string levelScratchFolder(int workerPid, int level)
{
    // Chosen once per process: the memory-backed /dev/shm when it can be written to, otherwise the
    // usual temporary folder.
    static const std::filesystem::path base = [] {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return std::filesystem::path("/dev/shm");
        return std::filesystem::temp_directory_path();
    }();
    return (base / ("lobtoss-bot-" + std::to_string(workerPid) + "-" + std::to_string(level))).string();
}

// Each perfect and each ball left over counts one. With limit 10, 7 balls and 4 perfects the value
// is 4 + 10 - 7 = 7; shares of 0.9 and 0.6 ask for 9 and 6, so the grade is 2. A level not cleared
// gets 0, a cleared one at least 1.
int gradeOf(const LevelPlayResult& r, double threeShare, double twoShare)
{
    if (!r.cleared)
        return 0;
    const double value = r.perfect + r.limit - r.balls;
    if (value >= threeShare * r.limit)
        return 3;
    if (value >= twoShare * r.limit)
        return 2;
    return 1;
}

// Returns the results in order of level. Levels whose file cannot be read come back with an error,
// whatever kinds were asked for, because their kind is unknown.
std::vector<LevelPlayResult> playLevels(const LevelPlayOptions& options)
{
    const std::string exe = options.executable.empty() ? selfExecutable() : options.executable;
    const auto stars = readStars(options.contentRoot);
    const int jobs = options.jobs > 0 ? options.jobs : coresToRunOn();

    std::deque<LevelPlayResult> queue;
    for (int level : options.levels) {
        LevelPlayResult r;
        r.level = level;
        auto bytes = engine::Files::read(options.contentRoot + "/Map/" + std::to_string(level) + ".bytes");
        auto file = bytes ? LevelFile::parse(*bytes) : std::nullopt;
        if (!file) {
            r.error = "no readable level file";
        } else {
            r.kind = file->_type;
            r.limit = file->_limit;
            // An empty list of kinds lets all of them through.
            if (!options.kinds.empty() && std::find(options.kinds.begin(), options.kinds.end(), r.kind) == options.kinds.end())
                continue;
        }
        queue.push_back(r);
    }
    std::vector<LevelPlayResult> done;
    const std::size_t total = queue.size();
    // Both schedulers report here, on the calling thread, so done needs no lock. Levels above
    // MAX_STAGE or without a line in the star table are not graded.
    auto record = [&](LevelPlayResult result) {
        if (auto it = stars.find(result.level); it != stars.end() && result.level <= Def::MAX_STAGE)
            result.stars = gradeOf(result, it->second.first, it->second.second);
        done.push_back(result);
        if (options.progress)
            std::fprintf(stderr, "\r%zu/%zu levels played", done.size(), total);
    };
    // Levels known unplayable before any bot runs.
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->error.empty()) {
            ++it;
            continue;
        }
        done.push_back(*it);
        it = queue.erase(it);
    }
    if (options.processPerLevel)
        playEachInItsOwnProcess(exe, options, jobs, queue, record);
    else
        playInWorkers(exe, options, jobs, queue, record);
    if (options.progress && total > 0)
        std::fprintf(stderr, "\n");
    // Levels finish in any order when several run at once.
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    return done;
}

// Returns 0 only when every level in the results was cleared; an error counts as a failure just
// like a level not cleared.
int runLevelPlayCheck(const LevelPlayCheckArgs& args)
{
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "lobtoss level check --play: %s\n", message.c_str());
        return 1;
    };
    LevelPlayOptions options;
    options.contentRoot = args.contentRoot.empty() ? engine::Application::contentRoot() : args.contentRoot;
    options.jobs = args.jobs;
    options.seed = args.seed;
    options.processPerLevel = args.processPerLevel;
    for (const std::string& k : args.kinds) {
        for (int n = 0; n < LevelDesign::KIND_COUNT; ++n) {
            if (k == LevelDesign::kindName(n))
                options.kinds.push_back(n);
        }
    }
    if (args.from < 1 || args.to > HIGHEST_LEVEL)
        return fail("levels are numbered 1 to " + std::to_string(HIGHEST_LEVEL));
    if (args.from > args.to)
        return fail("no level from " + std::to_string(args.from) + " to " + std::to_string(args.to));
    // Records the bot cannot read whole would be replaced by this run's few: keep them instead.
    const std::string& record = args.record;
    BotRecords records;
    if (!record.empty()) {
        std::string damage;
        records = loadBotRecords(record, &damage);
        if (!damage.empty())
            return fail(record + " " + damage + "; it is left as it is");
    }
    for (int n = args.from; n <= args.to; ++n)
        options.levels.push_back(n);
    // These extra levels join the check only when no range was asked for.
    if (!args.range) {
        for (int n : {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2222})
            options.levels.push_back(n);
    }
    const auto started = std::chrono::steady_clock::now();
    const auto results = playLevels(options);
    // The range holds at least one level by now, so an empty result means the filter on kinds
    // dropped them all.
    if (results.empty())
        return fail("none of the levels is of the kinds asked for");
    int cleared = 0, failed = 0;
    std::map<int, std::pair<int, int>> byKind; // kind -> cleared, played
    for (const auto& r : results) {
        const char* kind = LevelDesign::kindName(r.kind);
        // Levels with an error count as failed but not in byKind, so the totals per kind can add
        // up to less than the overall number.
        if (!r.error.empty()) {
            std::printf("Map/%d %s: %s\n", r.level, kind, r.error.c_str());
            ++failed;
            continue;
        }
        ++byKind[r.kind].second;
        if (r.cleared) {
            ++cleared;
            ++byKind[r.kind].first;
        } else {
            ++failed;
        }
        if (isTimed(r.kind))
            std::printf("Map/%d %s: %s, %.1f of %d s, score %d, grade %d\n", r.level, kind,
                        r.cleared ? "cleared" : "NOT cleared", r.seconds, r.limit, r.score, r.stars);
        else
            std::printf("Map/%d %s: %s, %d of %d balls, %d perfect, score %d, grade %d\n", r.level, kind,
                        r.cleared ? "cleared" : "NOT cleared", r.balls, r.limit, r.perfect, r.score, r.stars);
    }
    if (!record.empty()) {
        // Only cleared levels up to MAX_STAGE replace their entry; the other records loaded above
        // are written back unchanged.
        for (const auto& r : results) {
            if (!r.cleared || r.level > Def::MAX_STAGE)
                continue;
            const std::string base = options.contentRoot + "/Map/" + std::to_string(r.level);
            const auto file = engine::Files::read(base + ".bytes");
            // A level without an object list is still recorded, with an empty list in its
            // fingerprint.
            const auto objects = engine::Files::read(base + "_ob.bytes");
            if (file)
                records[r.level] = {levelFingerprint(*file, objects.value_or(std::vector<std::uint8_t>{})), r.balls,
                                    r.perfect};
        }
        if (!saveBotRecords(record, records)) {
            std::fprintf(stderr, "lobtoss level check --play: cannot write %s\n", record.c_str());
            return 1;
        }
        std::printf("bot records written to %s (%zu levels)\n", record.c_str(), records.size());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const auto& [kind, counts] : byKind)
        std::printf("%s: %d of %d cleared\n", LevelDesign::kindName(kind), counts.first, counts.second);
    std::printf("%zu levels played in %.1f s: %d cleared, %d not\n", results.size(), s, cleared, failed);
    return failed ? 1 : 0;
}
