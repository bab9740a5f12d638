#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace server {

// cpp-httplib's server held to bounds it does not keep by itself. Its own read time-out restarts
// with every byte, its header reader takes any number of lines, and a chunked body is read whole
// before any cap is looked at; here every connection is read through a stream of our own that
// gives each request a deadline (head and body; the answer gets as long again), caps the head's
// size and lines, rejects a malformed header line, and counts body bytes as they arrive, stopping
// at the cap whatever the transfer encoding. Kept-alive connections close after a short idle
// time, and open connections stay below the worker count, so a new connection always finds a
// worker: to be served, or refused at once with 503.
class BoundedHttpServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds requestTimeout{10'000};
        std::chrono::milliseconds idleTimeout{2'000};
        std::size_t maxConnections = 0; // set by the owner, below its worker count
    };
    // The request line and headers together, and their number of lines.
    static constexpr std::size_t MAX_HEAD = 16 * 1024;
    static constexpr std::size_t MAX_HEAD_LINES = 101;

    explicit BoundedHttpServer(Limits limits) : _limits(limits) {}

    // Why the request being handled on this thread stopped being read.
    enum class Cut { NONE, BODY_TOO_LARGE, TIMED_OUT, HEAD_TOO_LARGE, BAD_HEAD };
    static Cut cut();
    // From the pre-routing handler: the body's bytes on the wire (chunk framing included) that
    // this request may send; reading stops there.
    static void limitBody(std::size_t bytes);
    // The connection closes once this request is answered. A client that sends its whole body
    // before reading would miss an early answer to the reset of the close; up to `discard`
    // bytes of what it sends are read and dropped first (within the request's deadline).
    static void closeAfterAnswer(std::size_t discard = 0);

    // After binding. httplib listens with a backlog of 5: a burst of connections past it waits
    // a second for the kernel to retry each handshake.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits _limits;
    std::atomic<std::size_t> _open{0};
};

} // namespace server
