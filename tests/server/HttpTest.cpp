// The game's HTTP client against a real server on loopback: answers reach the main thread only
// through its queue, and an answer too large, a refused connection or a silent server end in a
// failure rather than a wait.
#include "engine/platform/Http.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/MainThreadQueue.h"
#include "server/ServicesServer.h"

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() / ("lobtoss-http-test." + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "promotion");
        _server = std::make_unique<server::ServicesServer>(server::ServicesServer::Options{_dir.string(), 4});
        _port = _server->bind("127.0.0.1", 0);
        _thread = std::thread([this] { _server->run(); });
        for (int i = 0; i < 200 && engine::Http::sendAndWait({.url = url("/v1/health")}).status != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void TearDown() override
    {
        _server->stop();
        _thread.join();
        std::filesystem::remove_all(_dir);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    std::filesystem::path _dir;
    std::unique_ptr<server::ServicesServer> _server;
    std::thread _thread;
    int _port = 0;
};

TEST_F(HttpTest, TheAnswerRunsOnTheMainThreadAtTheNextDrain)
{
    engine::MainThreadQueue::drain();
    const auto mainThread = std::this_thread::get_id();
    bool answered = false;
    engine::Http::send({.url = url("/v1/health")}, [&](engine::HttpResponse r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_EQ(r.status, 200);
        answered = true;
    });
    for (int i = 0; i < 400 && engine::Http::inFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(answered); // done on the worker, waiting in the queue
    engine::MainThreadQueue::drain();
    EXPECT_TRUE(answered);
}

TEST_F(HttpTest, FailuresAnswerWithoutAStatus)
{
    std::ofstream(_dir / "promotion" / "document.json") << std::string(5000, 'x');
    // A socket that listens and never answers: the whole-request time-out ends the wait.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    struct Case {
        const char* what;
        engine::HttpRequest request;
    };
    const Case cases[] = {
        {"answer over the cap", {.url = url("/v1/promotion"), .maxResponseBytes = 4096}},
        {"nothing listening", {.url = "http://127.0.0.1:1/"}},
        {"a server that never answers", {.url = silentUrl, .timeoutMs = 300}},
        {"not a web address", {.url = "file:///etc/passwd"}},
    };
    for (const Case& c : cases) {
        const engine::HttpResponse r = engine::Http::sendAndWait(c.request);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.body.empty()) << c.what;
    }
    close(silent);
    // Under the cap the same answer comes whole.
    EXPECT_EQ(engine::Http::sendAndWait({.url = url("/v1/promotion")}).body.size(), 5000u);
}
