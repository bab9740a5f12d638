#include "tools/LevelPlayCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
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

struct Running {
    pid_t pid = -1;
    int fd = -1;
    std::string output;
    std::string dataDir;
    LevelPlayResult result;
};

std::string selfExecutable()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("lobtoss") : p.string();
}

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
    argv.push_back(std::to_string(seed >= 0 ? seed : r.result.level));
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // Each bot gets a data folder of its own: they would otherwise share one profile file.
    r.dataDir = (std::filesystem::temp_directory_path() /
                 ("lobtoss-check-" + std::to_string(::getpid()) + "-" + level)).string();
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
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return false;
    }
    r.fd = pipeFd[0];
    return true;
}

void finish(Running& r)
{
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    ::close(r.fd);
    std::error_code ec;
    std::filesystem::remove_all(r.dataDir, ec);
    // The bot's last line is its JSON result.
    std::string last;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{')
            last = line;
    }
    auto j = nlohmann::json::parse(last, nullptr, false);
    if (j.is_object() && j.contains("reason") && j["reason"].is_string()) {
        r.result.error = "not played: " + j["reason"].get<std::string>();
        return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !j.is_object()) {
        r.result.error = WIFSIGNALED(status) ? "the bot crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                             : "the bot gave no result";
        return;
    }
    r.result.ran = true;
    r.result.cleared = j.value("cleared", false);
    r.result.balls = j.value("balls", 0);
    r.result.hits = j.value("hits", 0);
    r.result.perfect = j.value("perfect", 0);
    r.result.score = j.value("score", 0);
    r.result.seconds = j.value("seconds", 0.0f);
}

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
        try {
            stars[n] = {std::stod(b) * 0.01, std::stod(c) * 0.01};
        } catch (...) {
        }
    }
    return stars;
}

bool isTimed(int kind)
{
    return kind == GameManager::RTARGET || kind == GameManager::PARASUIT || kind == GameManager::HTARGET ||
           kind == GameManager::DRUM;
}

} // namespace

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

std::vector<LevelPlayResult> playLevels(const LevelPlayOptions& options)
{
    const std::string exe = options.executable.empty() ? selfExecutable() : options.executable;
    const auto stars = readStars(options.contentRoot);
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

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
            if (!options.kinds.empty() && std::find(options.kinds.begin(), options.kinds.end(), r.kind) == options.kinds.end())
                continue;
        }
        queue.push_back(r);
    }
    std::vector<LevelPlayResult> done;
    std::vector<Running> running;
    const std::size_t total = queue.size();
    while (!queue.empty() || !running.empty()) {
        while (!queue.empty() && static_cast<int>(running.size()) < jobs) {
            Running r;
            r.result = queue.front();
            queue.pop_front();
            if (!r.result.error.empty() || !spawnBot(exe, options.contentRoot, options.seed, r)) {
                if (r.result.error.empty())
                    r.result.error = "cannot start the bot";
                done.push_back(r.result);
                continue;
            }
            running.push_back(std::move(r));
        }
        if (running.empty())
            continue;
        std::vector<pollfd> fds;
        for (auto& r : running)
            fds.push_back({r.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 1000);
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(running[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            finish(running[i]);
            LevelPlayResult result = running[i].result;
            if (auto it = stars.find(result.level); it != stars.end() && result.level <= Def::MAX_STAGE)
                result.stars = gradeOf(result, it->second.first, it->second.second);
            done.push_back(result);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            if (options.progress)
                std::fprintf(stderr, "\r%zu/%zu levels played", done.size(), total);
        }
    }
    if (options.progress && total > 0)
        std::fprintf(stderr, "\n");
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    return done;
}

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
    if (!args.range) {
        for (int n : {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2222})
            options.levels.push_back(n);
    }
    const auto started = std::chrono::steady_clock::now();
    const auto results = playLevels(options);
    if (results.empty())
        return fail("none of the levels is of the kinds asked for");
    int cleared = 0, failed = 0;
    std::map<int, std::pair<int, int>> byKind; // kind -> cleared, played
    for (const auto& r : results) {
        const char* kind = LevelDesign::kindName(r.kind);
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
        for (const auto& r : results) {
            if (!r.cleared || r.level > Def::MAX_STAGE)
                continue;
            const std::string base = options.contentRoot + "/Map/" + std::to_string(r.level);
            const auto file = engine::Files::read(base + ".bytes");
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
