// The services server against clients that misbehave at the HTTP level, over raw sockets on
// loopback: bodies that never end, bytes that drip, heads that are too big or mean two things.
#include "server/BoundedHttpServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ServicesServer.h"

using json = nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// One client connection, written and read by hand.
class Raw {
public:
    explicit Raw(int port)
    {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Raw() { close(_fd); }
    Raw(const Raw&) = delete;

    bool connected() const { return _connected; }

    // False once the server has closed or stopped taking bytes for `wait`.
    bool send(std::string_view bytes, std::chrono::milliseconds wait = 1000ms)
    {
        while (!bytes.empty()) {
            pollfd p{_fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(wait.count())) <= 0)
                return false;
            const ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
            _sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool answerWaiting() const
    {
        pollfd p{_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    // Everything the server sends until it closes, or until `wait` passes.
    std::string read(std::chrono::milliseconds wait)
    {
        const auto until = Clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p{_fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            char buf[4096];
            const ssize_t n = recv(_fd, buf, sizeof buf, 0);
            if (n <= 0) {
                _closed = true;
                break;
            }
            _received.append(buf, static_cast<std::size_t>(n));
        }
        return _received;
    }
    // The status of the first answer, 0 when none came.
    int status(std::chrono::milliseconds wait = 2000ms)
    {
        const auto until = Clock::now() + wait;
        while (_received.size() < 12 && !_closed && Clock::now() < until)
            read(50ms);
        return _received.starts_with("HTTP/1.1 ") && _received.size() >= 12 ? std::stoi(_received.substr(9, 3)) : 0;
    }
    bool closedByServer() const { return _closed; }
    std::size_t sent() const { return _sent; }

private:
    int _fd = -1;
    bool _connected = false;
    bool _closed = false;
    std::size_t _sent = 0;
    std::string _received;
};

std::string chunk(std::size_t size)
{
    std::ostringstream head;
    head << std::hex << size << "\r\n";
    return head.str() + std::string(size, 'x') + "\r\n";
}

} // namespace

class BoundedHttpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() / ("lobtoss-bounded-test." + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        server::ServicesServer::Options o{_dir.string(), THREADS};
        o.requestTimeout = REQUEST_TIMEOUT;
        o.idleTimeout = IDLE_TIMEOUT;
        _server = std::make_unique<server::ServicesServer>(o);
        _port = _server->bind("127.0.0.1", 0);
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server->run(); });
        _client = std::make_unique<httplib::Client>("127.0.0.1", _port);
        for (int i = 0; i < 200 && !_client->Get("/v1/health"); ++i)
            std::this_thread::sleep_for(5ms);
    }
    void TearDown() override
    {
        _server->stop();
        _thread.join();
        _server.reset();
        std::filesystem::remove_all(_dir);
    }

    int health()
    {
        Raw c(_port);
        c.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
        return c.status(300ms);
    }

    static constexpr int THREADS = 8; // seven open connections at most
    static constexpr auto REQUEST_TIMEOUT = 400ms;
    static constexpr auto IDLE_TIMEOUT = 200ms;

    std::filesystem::path _dir;
    std::unique_ptr<server::ServicesServer> _server;
    std::thread _thread;
    std::unique_ptr<httplib::Client> _client;
    int _port = 0;
};

TEST_F(BoundedHttpServerTest, BodiesStopAtTheirCapWhateverTheirFraming)
{
    auto r = _client->Post("/v1/signin", json{{"account", "anna"}, {"password", "correct horse"}}.dump(), "application/json");
    ASSERT_TRUE(r);
    const json me = json::parse(r->body);
    const std::string token = me["token"], file = "/v1/user/" + std::string(me["player"]) + "/userInfo.json";
    ASSERT_EQ(_client->Put(file, {{"Authorization", "Bearer " + token}}, "{\"v\":1}", "application/json")->status, 204);

    struct Case {
        const char* what;
        std::string head;
        bool chunked;
    };
    const Case cases[] = {
        {"chunked sign-in", "POST /v1/signin HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"chunked post to a get route", "POST /v1/health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"chunked cloud file",
         "PUT " + file + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token + "\r\nTransfer-Encoding: chunked\r\n\r\n",
         true},
        {"sign-in with no length at all", "POST /v1/signin HTTP/1.1\r\nHost: x\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        Raw raw(_port);
        ASSERT_TRUE(raw.send(c.head)) << c.what;
        // Many times the largest cap, never finished: the answer must come while it is still
        // arriving, so the server counted the bytes rather than waiting for the end. What was sent
        // by then is the cap, the drain before closing and the loopback's buffers, which the
        // kernel sizes by itself (several MiB on a slow, sanitized server).
        const std::string piece = c.chunked ? chunk(16384) : std::string(16384, 'x');
        while (raw.sent() < 32 * server::ServicesServer::MAX_CLOUD_FILE && !raw.answerWaiting() && raw.send(piece, 200ms)) {
        }
        EXPECT_EQ(raw.status(), 413) << c.what;
        EXPECT_LT(raw.sent(), 16 * server::ServicesServer::MAX_CLOUD_FILE) << c.what;
        raw.read(500ms);
        EXPECT_TRUE(raw.closedByServer()) << c.what;
    }
    // A length announced over the cap is refused before a byte of it is sent.
    Raw big(_port);
    big.send("PUT " + file + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
             "\r\nContent-Length: 419430400\r\n\r\n");
    EXPECT_EQ(big.status(), 413);
    // Chunked within the cap is still taken, and the refusals left the stored file alone.
    EXPECT_EQ(_client->Get(file, {{"Authorization", "Bearer " + token}})->body, "{\"v\":1}");
    Raw fine(_port);
    fine.send("PUT " + file + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
              "\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"v\":2}\r\n0\r\n\r\n");
    EXPECT_EQ(fine.status(), 204);
    EXPECT_EQ(_client->Get(file, {{"Authorization", "Bearer " + token}})->body, "{\"v\":2}");
}

TEST_F(BoundedHttpServerTest, ARequestHasADeadlineHoweverOftenItsBytesArrive)
{
    struct Case {
        const char* what;
        std::string head; // sent at once, then one byte every 50 ms (each well inside a read time-out)
        std::string drip;
    };
    const Case cases[] = {
        {"a dripped head", "GET /v1/health HTTP/1.1\r\n", std::string(200, 'X')},
        {"a dripped body", "POST /v1/signin HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n", std::string(100, ' ')},
    };
    for (const Case& c : cases) {
        Raw raw(_port);
        const auto start = Clock::now();
        raw.send(c.head);
        for (char byte : c.drip) {
            if (raw.answerWaiting() || !raw.send(std::string_view(&byte, 1)))
                break;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(raw.status(100ms), 408) << c.what;
        raw.read(200ms);
        EXPECT_TRUE(raw.closedByServer()) << c.what;
        EXPECT_LT(Clock::now() - start, REQUEST_TIMEOUT + 500ms) << c.what;
    }
}

TEST_F(BoundedHttpServerTest, SlowClientsLeaveAWorkerForNewConnections)
{
    // As many drippers as workers: a new connection is still answered at once (refused while
    // the drippers hold every open slot), and served once their deadline has cut them off.
    std::vector<std::unique_ptr<Raw>> drippers;
    for (int i = 0; i < THREADS; ++i) {
        drippers.push_back(std::make_unique<Raw>(_port));
        drippers.back()->send("GET /v1/health HTTP/1.1\r\n");
    }
    std::this_thread::sleep_for(150ms); // all taken in, on a loaded machine too
    const auto asked = Clock::now();
    const int busy = health();
    EXPECT_EQ(busy, 503);
    EXPECT_LT(Clock::now() - asked, 200ms);
    std::this_thread::sleep_for(REQUEST_TIMEOUT + 100ms);
    for (auto& d : drippers)
        d->send("X");
    EXPECT_EQ(health(), 200);

    // A kept-alive connection that goes quiet is closed after the idle time, not held.
    Raw kept(_port);
    kept.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(kept.status(), 200);
    kept.read(IDLE_TIMEOUT + 400ms);
    EXPECT_TRUE(kept.closedByServer());
}

TEST_F(BoundedHttpServerTest, HeadsThatAreTooBigOrAmbiguousAreRefused)
{
    std::string manyHeaders, longHeader = "X-Long: " + std::string(20000, 'a') + "\r\n";
    for (int i = 0; i < 200; ++i)
        manyHeaders += "X-H" + std::to_string(i) + ": 1\r\n";
    const std::string body = R"({"account":"anna","password":"correct horse"})";
    const std::string length = std::to_string(body.size());
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"plain, for contrast", "GET /v1/health HTTP/1.1\r\nHost: x\r\nAccept: */*\r\n\r\n", 200},
        {"two different lengths",
         "POST /v1/signin HTTP/1.1\r\nHost: x\r\nContent-Length: " + length + "\r\nContent-Length: 5\r\n\r\n" + body, 400},
        {"a length and chunked",
         "POST /v1/signin HTTP/1.1\r\nHost: x\r\nContent-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n\r\n" + body,
         400},
        {"another transfer coding", "POST /v1/signin HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
        {"a space before the colon", "POST /v1/signin HTTP/1.1\r\nHost: x\r\nContent-Length : " + length + "\r\n\r\n" + body, 400},
        {"a line without a colon", "GET /v1/health HTTP/1.1\r\nHost: x\r\nnonsense\r\n\r\n", 400},
        {"a folded line", "GET /v1/health HTTP/1.1\r\nHost: x\r\n continued\r\n\r\n", 400},
        {"bare line feeds", "GET /v1/health HTTP/1.1\nHost: x\n\n", 400},
        {"200 headers", "GET /v1/health HTTP/1.1\r\n" + manyHeaders + "\r\n", 431},
        {"one 20 KB header", "GET /v1/health HTTP/1.1\r\n" + longHeader + "\r\n", 431},
    };
    for (const Case& c : cases) {
        Raw raw(_port);
        raw.send(c.request);
        EXPECT_EQ(raw.status(), c.status) << c.what;
    }
    // A million headers: refused once the cap is reached, not read to the end.
    Raw flood(_port);
    flood.send("GET /v1/health HTTP/1.1\r\n");
    const std::string thousand = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += "X-Flood: 1\r\n";
        return s;
    }();
    for (int i = 0; i < 1000 && !flood.answerWaiting() && flood.send(thousand, 200ms); ++i) {
    }
    EXPECT_EQ(flood.status(), 431);
    EXPECT_LT(flood.sent(), 1000u * thousand.size() / 4);
}
