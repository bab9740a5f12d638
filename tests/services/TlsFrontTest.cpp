// The services server behind the TLS front of docs/deploy.md: a real nginx, running the shipped
// deploy/nginx/lobtoss-services.conf with a throwaway certificate authority, in front of a real
// `lobtoss serve`, and the game's own clients over https:// with verification on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/ServerProcess.h"
#include "services/CloudStore.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/Providers.h"
#include "services/RemoteGameServices.h"
#include "support/Settle.h"
#include "support/WorldFixture.h"

using json = nlohmann::json;

namespace {

// Walks the PATH in order and returns the first executable `nginx` in it. An empty result makes
// SetUp skip the test.
std::string findNginx()
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Added last, so an nginx on the user's own PATH wins. With PATH unset the string starts with
    // ':', and the empty piece before it is dropped by the `dir.empty()` check below.
    path += ":/usr/sbin:/sbin"; // not on a plain user's PATH on Debian
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/nginx").c_str(), X_OK) == 0)
            return dir + "/nginx";
    return {};
}

// Binds to port 0, so the kernel picks an unused port, and reads the choice back with getsockname.
// Returns 0 when either call fails. The socket is closed before nginx binds the port, so another
// process can take it in between; startFront() tries again for that reason.
int freeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// A file that cannot be opened reads as an empty string, so a log that does not exist yet counts
// as having no lines.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces `from` in `text`, failing the test when the shipped file no longer has it.
void swap(std::string& text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. The assertion leaves just this helper, so site()
    // carries on after a miss and startFront() stops on HasFatalFailure().
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "deploy/nginx/lobtoss-services.conf has no '" << from << "'";
    text.replace(at, from.size(), to);
}

// Moves on by one character after a match, so overlapping matches count too. The tests pass "\n"
// to count log lines.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// Runs a real server and a real nginx for each test and points the game's clients at the front.
// SetUp makes the certificates, then the server, then the front, since each step uses what came
// before: the nginx configuration names the certificate files and the server's port. Tests call
// configure() first, then the helpers that start one request and settle it.
class TlsFrontTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        _nginx = findNginx();
        // Checked before `_dir` is set: TearDown still runs after a skip, and then finds no
        // process to stop and no folder to remove.
        if (_nginx.empty())
            GTEST_SKIP() << "nginx is not installed (scripts/deps.sh installs it): no TLS front to test";
        _dir = dataDir().string() + "-front";
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        makeCertificates();
        _server = std::make_unique<ServerProcess>(LOBTOSS_EXE, _dir + "/server");
        ASSERT_GT(_server->port(), 0);
        startFront();
    }

    void TearDown() override
    {
        // `_front` stays -1 until the front has answered, and kill() with -1 would signal every
        // process the user may signal.
        if (_front > 0) {
            kill(_front, SIGTERM);
            // Waits until nginx has really gone, so it is no longer writing to the folder when
            // that is removed below.
            waitpid(_front, nullptr, 0);
        }
        _server.reset();
        Vk::CloudStores::set(nullptr);
        Vk::Providers::reset();
        WorldFixture::TearDown();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        if (!_dir.empty())
            std::filesystem::remove_all(_dir, ec);
    }

    // Runs inside `_dir`, so the arguments can use bare file names. All output is appended to one
    // log, which the failure message prints.
    void openssl(const std::string& args)
    {
        const std::string cmd = "cd '" + _dir + "' && openssl " + args + " >>openssl.log 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << slurp(_dir + "/openssl.log");
    }

    // Two authorities, and a certificate for 127.0.0.1 (no name) signed by the first.
    void makeCertificates()
    {
        // `-nodes` leaves the private keys without a passphrase, so nginx can load its key with
        // nobody there to type one.
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        openssl("req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Lob Toss test authority'");
        // This authority signs nothing the server uses; a client that trusts only other.pem has to
        // refuse the front.
        openssl("req -x509 " + key + " -keyout other.key -out other.pem -days 2 -subj '/CN=Someone else'");
        openssl("req " + key + " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'");
        engine::Files::write(_dir + "/server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                                   "extendedKeyUsage=serverAuth\n");
        openssl("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext "
                "-out server.pem");
    }

    // The shipped site, moved onto loopback ports and into the test's folder.
    std::string site(int port)
    {
        std::string conf = slurp(std::string(LOBTOSS_SOURCE_DIR) + "/deploy/nginx/lobtoss-services.conf");
        swap(conf, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
        swap(conf, "server 127.0.0.1:8480;", "server 127.0.0.1:" + std::to_string(_server->port()) + ";");
        swap(conf, "/etc/ssl/lobtoss/services.crt", _dir + "/server.pem");
        swap(conf, "/etc/ssl/lobtoss/services.key", _dir + "/server.key");
        swap(conf, "/var/log/nginx/lobtoss-services.access.log", _dir + "/access.log");
        swap(conf, "/var/log/nginx/lobtoss-services.error.log", _dir + "/error.log");
        return conf;
    }

    void startFront()
    {
        // nginx honours `user` only when started as root, and its workers then drop to it: name
        // the user running the test, so they can still reach this folder.
        const std::string user = std::string(getpwuid(geteuid())->pw_name) + " " + getgrgid(getegid())->gr_name;
        // Each try takes a new port and writes the whole configuration again, as the port is part
        // of it.
        for (int attempt = 0; attempt < 3 && _front <= 0; ++attempt) {
            _port = freeLoopbackPort();
            // With `daemon off` the forked process stays the nginx master, so its pid is the one
            // to poll here and to stop in TearDown.
            std::string conf = "daemon off;\nmaster_process on;\nworker_processes 1;\nuser " + user + ";\n"
                               "pid " + _dir + "/nginx.pid;\nerror_log " + _dir + "/error.log;\n"
                               "events { worker_connections 64; }\nhttp {\n";
            // nginx's built-in temporary paths may not be writable for a plain user, so all five
            // are moved into the test's folder.
            for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
                conf += std::string("  ") + temp + "_temp_path " + _dir + "/" + temp + ";\n";
            conf += site(_port) + "\n}\n";
            // Catches a failed swap() in site() as well as a failed openssl() or other fatal
            // assertion from earlier in SetUp.
            if (HasFatalFailure())
                return;
            engine::Files::write(_dir + "/nginx.conf", conf);
            // Everything made before fork: the HTTP workers may hold a lock the child would wait on.
            const std::string confFile = _dir + "/nginx.conf", errorLog = _dir + "/error.log";
            const int out = open((_dir + "/nginx.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies leaves no front behind
                dup2(out, 1);
                dup2(out, 2);
                // `-e` names the error log for the time before the configuration is read, when
                // nginx would otherwise open its built-in path.
                execl(_nginx.c_str(), _nginx.c_str(), "-p", _dir.c_str(), "-c", confFile.c_str(), "-e",
                      errorLog.c_str(), static_cast<char*>(nullptr));
                // Reached only when execl fails. _exit skips the exit handlers and stream buffers
                // copied from the parent, and the loop below sees the child end.
                _exit(127);
            }
            close(out);
            // Up once it answers a health check through TLS with the right authority.
            for (int i = 0; i < 200; ++i) {
                // WNOHANG returns 0 while nginx runs and its pid once it has exited, so a failed
                // start ends the wait at once.
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                    break; // a port taken in between: try another
                engine::HttpRequest health{.url = address() + "/v1/health", .caFile = _dir + "/ca.pem"};
                health.connectTimeoutMs = 200;
                if (engine::Http::sendAndWait(health).status == 200) {
                    _front = pid;
                    break;
                }
                // 200 rounds of 25 ms give nginx at least 5 seconds, plus the time the requests
                // take.
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
        ASSERT_GT(_front, 0) << "nginx did not start:\n" << slurp(_dir + "/nginx.out") << slurp(_dir + "/error.log");
    }

    std::string address() const { return "https://127.0.0.1:" + std::to_string(_port); }

    // Writes the settings file and reloads it before the providers and the cloud store are reset,
    // so that what is used next starts from the new address. An empty `caFile` leaves the key out,
    // which is the case of the system's authorities.
    void configure(const std::string& address, const std::string& caFile)
    {
        json config{{"SERVICES_ADDRESS", address}};
        if (!caFile.empty())
            config[Config::SERVICES_CA_FILE] = caFile;
        engine::Files::makeDirectories(engine::Application::persistentDataPath());
        engine::Files::write(Config::filePath(), config.dump());
        Config::reload();
        Vk::Providers::reset();
        Vk::CloudStores::set(nullptr);
    }

    static void settle() { settleHttp(2000); }

    // The callback writes into a local, so settle() has to come before the return. An empty result
    // means a refusal or no answer at all.
    std::optional<Vk::PlayerAccount> signIn(bool interactive)
    {
        std::optional<Vk::PlayerAccount> got;
        Vk::Providers::gameServices().signIn(interactive, [&](std::optional<Vk::PlayerAccount> a) { got = a; });
        settle();
        return got;
    }

    // Takes its code from the game services, so signIn() has to succeed first.
    std::optional<std::string> cloudSignIn()
    {
        std::optional<std::string> user;
        Vk::CloudStores::current().signIn(Vk::Providers::gameServices().serverAuthCode(),
                                          [&](std::optional<std::string> u) { user = u; });
        settle();
        return user;
    }

    // A value is uploaded; nullopt downloads instead.
    Vk::CloudAnswer cloud(std::optional<std::string> upload)
    {
        Vk::CloudAnswer answer;
        auto done = [&](Vk::CloudAnswer a) { answer = std::move(a); };
        if (upload)
            Vk::CloudStores::current().upload(*upload, done);
        else
            Vk::CloudStores::current().download(1 << 20, done);
        settle();
        return answer;
    }

    std::string _nginx, _dir;
    std::unique_ptr<ServerProcess> _server;
    pid_t _front = -1;
    int _port = 0;
};

TEST_F(TlsFrontTest, TheGameSignsInKeepsItsCloudCopyAndReadsABoardThroughTheFront)
{
    // A relative CA file is read from the data folder.
    engine::Files::makeDirectories(engine::Application::persistentDataPath());
    std::filesystem::copy_file(_dir + "/ca.pem", engine::Application::persistentDataPath() + "/front-ca.pem");
    configure(address(), "front-ca.pem");
    engine::LogCapture log;
    const auto account = signIn(true);
    ASSERT_TRUE(account);
    ASSERT_TRUE(cloudSignIn());
    // Kept as the dumped text, because the download is compared with it character for character.
    const std::string copy = json{{"gold", 9000}, {"save_version", 3}}.dump();
    ASSERT_EQ(cloud(copy).status, Vk::CloudAnswer::OK);
    const Vk::CloudAnswer back = cloud(std::nullopt);
    ASSERT_EQ(back.status, Vk::CloudAnswer::OK);
    EXPECT_EQ(back.data, copy);

    Vk::Providers::gameServices().submitScore(Def::LEADER_STAR(), 42);
    // Lets the score arrive before the board is requested; otherwise the page could be read
    // without it.
    settle();
    std::optional<Vk::LeaderboardPage> page;
    Vk::Providers::gameServices().loadLeaderboard(Def::LEADER_STAR(), 10, [&](auto p) { page = p; });
    settle();
    ASSERT_TRUE(page);
    // The server started on a fresh folder for this test, so the one row has to be the score just
    // sent.
    ASSERT_EQ(page->top.size(), 1u);
    EXPECT_EQ(page->top[0].score, 42);
    EXPECT_EQ(page->top[0].playerId, account->id);
    EXPECT_FALSE(log.contains("certificate")) << log.text();

    // Every one of those went through the front, not past it.
    const std::string seen = slurp(_dir + "/access.log");
    for (const char* request : {"\"POST /v1/signin", "\"PUT /v1/user/", "\"GET /v1/user/", "\"POST /v1/leaderboards/",
                                "\"GET /v1/leaderboards/"})
        EXPECT_NE(seen.find(request), std::string::npos) << request << "\n" << seen;
}

// Makes a good session first, tries four kinds of failed trust against the same running front,
// then goes back to the right authority to show that account and cloud copy are unchanged.
TEST_F(TlsFrontTest, AnUntrustedCertificateIsRefusedInOneLineAndLosesNothing)
{
    configure(address(), _dir + "/ca.pem");
    const auto account = signIn(true);
    ASSERT_TRUE(account);
    ASSERT_TRUE(cloudSignIn());
    const std::string copy = json{{"gold", 77}}.dump();
    ASSERT_EQ(cloud(copy).status, Vk::CloudAnswer::OK);
    const std::string credentials = slurp(Vk::RemoteGameServices::accountFilePath());
    // The baseline for the check after the loop: one access log line for each request served so
    // far.
    const std::size_t served = count(slurp(_dir + "/access.log"), "\n");

    const std::string byName = "https://localhost:" + std::to_string(_port);
    const struct {
        const char* what;
        std::string address, caFile;
    } cases[] = {
        {"another authority's file", address(), _dir + "/other.pem"},
        {"the system's authorities", address(), ""},
        {"a CA file that is not there", address(), _dir + "/missing.pem"},
        {"a host name the certificate is not for", byName, _dir + "/ca.pem"},
    };
    for (const auto& c : cases) {
        configure(c.address, c.caFile);
        // A new capture for each case, so the line count below starts from zero.
        engine::LogCapture log;
        // A silent sign-in as at a start, and the cloud with the last good session's token.
        EXPECT_FALSE(signIn(false)) << c.what;
        EXPECT_FALSE(signIn(true)) << c.what;
        std::optional<std::string> user;
        // Calls the cloud store directly with a made-up code of 64 characters, since the game
        // services have just failed to sign in and cloudSignIn() would depend on them.
        Vk::CloudStores::current().signIn(std::string(64, 'a'), [&](std::optional<std::string> u) { user = u; });
        settle();
        EXPECT_FALSE(user) << c.what;

        // One line for the three refusals, with the reason and what was trusted.
        const std::string trust = c.caFile.empty() ? "the system's authorities" : c.caFile;
        const std::string stem = "services: certificate of " + c.address + " not trusted (";
        EXPECT_EQ(count(log.text(), "\n"), 1u) << c.what << "\n" << log.text();
        EXPECT_TRUE(log.text().starts_with(stem)) << c.what << "\n" << log.text();
        EXPECT_NE(log.text().find("; trusting " + trust + ")\n"), std::string::npos) << c.what << "\n" << log.text();
        // An empty reason would put the semicolon straight after the bracket.
        EXPECT_FALSE(log.contains("(; trusting")) << c.what << ": no reason given";
    }

    // Nothing reached the server, and the account and its copy wait for a trusted front.
    EXPECT_EQ(count(slurp(_dir + "/access.log"), "\n"), served);
    EXPECT_EQ(slurp(Vk::RemoteGameServices::accountFilePath()), credentials);
    configure(address(), _dir + "/ca.pem");
    // Not interactive, so it relies on the account file the failed attempts left as it was; the
    // same id shows that no new account was made.
    const auto again = signIn(false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, account->id);
    ASSERT_TRUE(cloudSignIn());
    const Vk::CloudAnswer back = cloud(std::nullopt);
    ASSERT_EQ(back.status, Vk::CloudAnswer::OK);
    EXPECT_EQ(back.data, copy);
}
