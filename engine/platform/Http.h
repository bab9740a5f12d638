#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The whole exchange, connecting included: a frame never waits on it, but a player should
    // not wait on a dead server for long either.
    long timeoutMs = 4000;
    long connectTimeoutMs = 2000;
    // An answer longer than this is a failure, not a truncated body.
    std::size_t maxResponseBytes = std::size_t{1} << 20;
    // For https://: the certificate authorities (a PEM file) the server's certificate must chain
    // to, instead of the system's. The certificate and the host name are checked either way.
    std::string caFile;
};

struct HttpResponse {
    int status = 0;    // 0: no answer (refused, timed out, too large, cancelled)
    std::string body;
    std::string error; // why there was no answer, when status is 0
    // No answer because the server's certificate was not trusted (or the CA file was unusable).
    bool certificateRefused = false;
    bool ok() const { return status >= 200 && status < 300; }
};

// HTTP over libcurl on worker threads of its own. The frame never blocks on the network:
// `send` queues the request and returns, and the completion runs on the main thread through
// MainThreadQueue at the start of a frame after the answer came.
class Http {
public:
    using Completion = std::function<void(HttpResponse)>;

    static void send(HttpRequest request, Completion done);
    // For programs without a frame loop (tools, tests of a server): the answer on this thread.
    static HttpResponse sendAndWait(HttpRequest request);
    // Requests queued or under way.
    static std::size_t inFlight();
    // Aborts what is under way and stops the workers; completions of aborted requests are not
    // run. The next send starts the workers again. Also done at process exit.
    static void shutdown();
};

} // namespace engine
