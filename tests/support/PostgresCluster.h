#pragma once
// A throwaway PostgreSQL server for the services tests: initdb and pg_ctl in a temporary folder,
// on a free loopback port, no system service and nothing outside that folder. initdb refuses to
// run as root; as root the folder is given to the unprivileged `nobody` and every server
// program runs as that user through setpriv. The password is random, the host connections need
// it (scram-sha-256), and the tests pass it in the address as an operator's URL would.
//
// A guard process holds the other end of a pipe: when this process ends, however it ends, the
// guard stops the server and removes the folder.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Which store a services test runs on: the same tests, both engines.
enum class StorageBackend { SQLITE, POSTGRES };

inline const char* backendName(StorageBackend b) { return b == StorageBackend::SQLITE ? "SQLite" : "PostgreSQL"; }
// For the test lists: "GetParam() = PostgreSQL", not its bytes.
inline void PrintTo(StorageBackend b, std::ostream* os) { *os << backendName(b); }

class PostgresCluster {
public:
    // The folder of initdb, pg_ctl and postgres: LOBTOSS_POSTGRES_BIN, else Debian's newest
    // /usr/lib/postgresql/<version>/bin, else the PATH; empty when none has them.
    static std::string binDir()
    {
        namespace fs = std::filesystem;
        auto has = [](const fs::path& dir) {
            std::error_code ec;
            return fs::exists(dir / "initdb", ec) && fs::exists(dir / "pg_ctl", ec) && fs::exists(dir / "postgres", ec);
        };
        if (const char* env = std::getenv("LOBTOSS_POSTGRES_BIN"); env && *env)
            return has(env) ? env : "";
        std::vector<std::pair<int, fs::path>> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            const std::string v = e.path().filename().string();
            if (!v.empty() && std::all_of(v.begin(), v.end(), ::isdigit) && has(e.path() / "bin"))
                found.emplace_back(std::stoi(v), e.path() / "bin");
        }
        if (!found.empty())
            return std::max_element(found.begin(), found.end())->second.string();
        const char* path = std::getenv("PATH");
        for (std::string rest = path ? path : ""; !rest.empty();) {
            const auto colon = rest.find(':');
            const std::string dir = rest.substr(0, colon);
            rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
            if (!dir.empty() && has(dir))
                return dir;
        }
        return "";
    }

    // The one line a test skips with when binDir() is empty.
    static constexpr const char* NOT_INSTALLED =
        "PostgreSQL's server programs (initdb, pg_ctl, postgres) are not installed: skipped "
        "(Debian: apt-get install postgresql)";

    // This test process's cluster, started on first use (fast and not crash-safe: fsync off,
    // since the tests kill services processes, never this server). Null when not installed.
    static PostgresCluster* shared()
    {
        static std::unique_ptr<PostgresCluster> cluster = binDir().empty() ? nullptr : std::make_unique<PostgresCluster>();
        return cluster.get();
    }

    explicit PostgresCluster(bool durable = false) : _bin(binDir())
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "lobtoss-pg.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            _error = "cannot make a temporary folder";
            return;
        }
        _dir = pattern;
        _password = randomHex(16);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            _asUser = "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid) + " --clear-groups -- ";
            if (::chown(_dir.c_str(), uid, gid) != 0) {
                _error = "cannot give " + _dir + " to nobody";
                return;
            }
        }
        guard();
        std::ofstream(_dir + "/pw") << _password << "\n";
        if (::geteuid() == 0)
            (void)::chown((_dir + "/pw").c_str(), ::getpwnam("nobody") ? ::getpwnam("nobody")->pw_uid : 65534, -1);
        if (!run("initdb -D " + _dir + "/data -U lobtoss --pwfile=" + _dir + "/pw --auth-local=trust "
                 "--auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync",
                 "initdb.log")) {
            _error = "initdb failed: " + tail("initdb.log");
            return;
        }
        const std::string settings = durable ? "" : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
        // A port found free may be taken before the server binds it: a few tries.
        for (int attempt = 0; attempt < 3 && _port == 0; ++attempt) {
            const int port = freePort();
            if (run("pg_ctl -D " + _dir + "/data -l " + _dir + "/server.log -w -t 60 -o \"-c port=" +
                        std::to_string(port) + " -c listen_addresses=127.0.0.1 -c unix_socket_directories=" + _dir +
                        " -c max_connections=300" + settings + "\" start",
                    "pg_ctl.log"))
                _port = port;
        }
        if (_port == 0)
            _error = "the server did not start: " + tail("server.log");
    }
    ~PostgresCluster()
    {
        // The guard stops the server and removes the folder once the pipe closes.
        if (_guardPipe >= 0)
            ::close(_guardPipe);
        if (_guard > 0)
            ::waitpid(_guard, nullptr, 0);
        else if (!_dir.empty())
            std::filesystem::remove_all(_dir);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool running() const { return _port > 0; }
    const std::string& error() const { return _error; }
    int port() const { return _port; }
    const std::string& password() const { return _password; }
    const std::string& folder() const { return _dir; }

    // An address in the form an operator gives `--database`, the password in it.
    std::string address(const std::string& database) const
    {
        return "postgresql://lobtoss:" + _password + "@127.0.0.1:" + std::to_string(_port) + "/" + database;
    }
    // A new, empty database of its own; its address.
    std::string newDatabase()
    {
        static std::atomic<int> made{0};
        const std::string name = "services_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        query("postgres", "CREATE DATABASE " + name);
        return address(name);
    }
    // Runs `sql` (ours, never a request's) and gives every row back as its text cells joined by
    // '|'; empty on failure, with the reason in error().
    std::vector<std::string> query(const std::string& database, const std::string& sql)
    {
        std::vector<std::string> rows;
        PGconn* c = PQconnectdb(address(database).c_str());
        PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, sql.c_str()) : nullptr;
        const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(r); ++row) {
                std::string line;
                for (int col = 0; col < PQnfields(r); ++col)
                    line += (col ? "|" : "") + std::string(PQgetvalue(r, row, col));
                rows.push_back(line);
            }
        } else if (status != PGRES_COMMAND_OK) {
            _error = PQerrorMessage(c);
        }
        PQclear(r);
        PQfinish(c);
        return rows;
    }

private:
    static std::string randomHex(int bytes)
    {
        std::random_device rd;
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            const unsigned v = rd() & 0xff;
            out += "0123456789abcdef"[v >> 4];
            out += "0123456789abcdef"[v & 15];
        }
        return out;
    }
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }
    // One of the server's programs, from inside the folder, as its owner; its output in `log`.
    bool run(const std::string& command, const std::string& log) const
    {
        const std::string line = "cd " + _dir + " && " + _asUser + _bin + "/" + command + " >" + _dir + "/" + log + " 2>&1";
        return std::system(line.c_str()) == 0;
    }
    std::string tail(const std::string& log) const
    {
        std::ifstream in(_dir + "/" + log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }
    void guard()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        const std::string script = "read _; cd " + _dir + " && " + _asUser + _bin + "/pg_ctl -D " + _dir +
                                   "/data -m immediate -w stop >/dev/null 2>&1; cd / && rm -rf " + _dir;
        _guard = ::fork();
        if (_guard == 0) {
            // Its own session: a signal to the test's process group leaves it to clean up.
            ::setsid();
            ::dup2(fds[0], 0);
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        _guardPipe = fds[1];
    }

    std::string _bin;
    std::string _dir;
    std::string _asUser;
    std::string _password;
    std::string _error;
    int _port = 0;
    pid_t _guard = -1;
    int _guardPipe = -1;
};

// The options of `lobtoss serve` that put a test's server on `backend`: none for SQLite, and for
// PostgreSQL `--database` with a new database of this process's cluster. Null with the line to
// skip with when the server programs are not installed; a cluster that did not start is a failure.
inline std::optional<std::vector<std::string>> storeOptions(StorageBackend backend, std::string& skip)
{
    if (backend == StorageBackend::SQLITE)
        return std::vector<std::string>{};
    PostgresCluster* cluster = PostgresCluster::shared();
    if (!cluster || !cluster->running()) {
        if (cluster)
            ADD_FAILURE() << cluster->error();
        skip = PostgresCluster::NOT_INSTALLED;
        return std::nullopt;
    }
    return std::vector<std::string>{"--database", cluster->newDatabase()};
}
