#include "server/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace server {

namespace {
using Clock = std::chrono::steady_clock;
using Cut = BoundedHttpServer::Cut;

// The header-name characters HTTP allows; anything else before the colon (a space, above all)
// makes the line ambiguous between readers, so it is refused rather than guessed at.
bool tokenChar(unsigned char c)
{
    return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

void peerOrSelf(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    char host[NI_MAXHOST] = {};
    char serv[NI_MAXSERV] = {};
    if (rc != 0 || getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                               NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(serv);
}

int msUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

// One connection's bytes, buffered, with the bounds of the request being read.
class GuardedStream final : public httplib::Stream {
public:
    GuardedStream(socket_t sock, BoundedHttpServer::Limits limits) : _sock(sock), _limits(limits) {}

    // Waits up to the idle time for the next request's first byte.
    bool awaitRequest()
    {
        if (_at < _end)
            return true;
        pollfd p{_sock, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(_limits.idleTimeout.count())) > 0;
    }

    void beginRequest()
    {
        _deadline = Clock::now() + _limits.requestTimeout;
        _writeDeadline.reset();
        _inHead = true;
        _headBytes = _lines = _lineLength = 0;
        _colon = _sawCr = false;
        _bodyBytes = 0;
        _bodyCap = 0;
        _written = 0;
        _cut = Cut::NONE;
        _closeAfter = false;
        _discard = 0;
    }

    Cut cut() const { return _cut; }
    bool answered() const { return _written > 0; }
    bool closeAfter() const { return _closeAfter; }
    void setCloseAfter(std::size_t discard)
    {
        _closeAfter = true;
        _discard = std::max(_discard, discard);
    }
    // What closeAfterAnswer asked to drop, up to the deadline.
    void discard()
    {
        while (_discard > 0) {
            const std::size_t buffered = std::min(_discard, _end - _at);
            _at += buffered;
            _discard -= buffered;
            if (_discard > 0 && !fill())
                break;
        }
        _discard = 0;
    }
    void limitBody(std::size_t bytes) { _bodyCap = bytes; }

    bool is_readable() const override
    {
        if (_at < _end)
            return true;
        pollfd p{_sock, POLLIN, 0};
        return ::poll(&p, 1, msUntil(_deadline)) > 0;
    }
    bool is_writable() const override
    {
        pollfd p{_sock, POLLOUT, 0};
        return ::poll(&p, 1, msUntil(writeDeadline())) > 0;
    }

    ssize_t read(char* ptr, std::size_t size) override
    {
        if (_cut != Cut::NONE || size == 0)
            return -1;
        if (_at == _end && !fill())
            return -1;
        std::size_t n = std::min(size, _end - _at);
        if (_inHead) {
            // Handed out up to the head's last byte only, so the body is counted from its first.
            std::size_t i = 0;
            while (i < n && _inHead) {
                if (!scanHeadByte(static_cast<unsigned char>(_buffer[_at + i])))
                    return -1;
                ++i;
            }
            n = i;
        } else {
            if (_bodyBytes >= _bodyCap) {
                _cut = Cut::BODY_TOO_LARGE;
                return -1;
            }
            n = std::min(n, _bodyCap - _bodyBytes);
            _bodyBytes += n;
        }
        std::memcpy(ptr, _buffer + _at, n);
        _at += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, std::size_t size) override
    {
        if (!_writeDeadline)
            _writeDeadline = Clock::now() + _limits.requestTimeout;
        // Never blocking in send: a reader that drains slowly meets the deadline, not the
        // socket's own time-out. The socket is polled only once it is full.
        for (;;) {
            const ssize_t n = ::send(_sock, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{_sock, POLLOUT, 0};
                if (::poll(&p, 1, msUntil(*_writeDeadline)) <= 0)
                    return -1;
                continue;
            }
            if (n > 0)
                _written += static_cast<std::size_t>(n);
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerOrSelf(_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { peerOrSelf(_sock, false, ip, port); }
    socket_t socket() const override { return _sock; }

private:
    // Waits for bytes until the request's deadline, however often a byte arrived before. What
    // is already there is taken without a poll first.
    bool fill()
    {
        _at = _end = 0;
        for (;;) {
            const ssize_t n = ::recv(_sock, _buffer, sizeof _buffer, MSG_DONTWAIT);
            if (n > 0) {
                _end = static_cast<std::size_t>(n);
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
            if (errno == EINTR)
                continue;
            pollfd p{_sock, POLLIN, 0};
            const int ready = ::poll(&p, 1, msUntil(_deadline));
            if (ready == 0) {
                _cut = Cut::TIMED_OUT;
                return false;
            }
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    // False (and the reason kept) when the head breaks a bound or a rule.
    bool scanHeadByte(unsigned char c)
    {
        auto stop = [this](Cut why) {
            _cut = why;
            return false;
        };
        if (++_headBytes > BoundedHttpServer::MAX_HEAD)
            return stop(Cut::HEAD_TOO_LARGE);
        if (c == '\n') {
            // Lines end in CRLF only: a reader that also takes a bare LF would see other lines.
            if (!_sawCr)
                return stop(Cut::BAD_HEAD);
            if (_lineLength == 1) {
                _inHead = false; // the empty line: the body follows
                return true;
            }
            if (_lines > 0 && !_colon)
                return stop(Cut::BAD_HEAD);
            if (++_lines > BoundedHttpServer::MAX_HEAD_LINES)
                return stop(Cut::HEAD_TOO_LARGE);
            _lineLength = 0;
            _colon = _sawCr = false;
            return true;
        }
        if (_sawCr)
            return stop(Cut::BAD_HEAD); // a CR inside a line
        _sawCr = c == '\r';
        if (_lines > 0 && !_colon && !_sawCr) {
            // The header's name: a colon ends it, and only name characters may come before.
            if (c == ':') {
                if (_lineLength == 0)
                    return stop(Cut::BAD_HEAD);
                _colon = true;
            } else if (!tokenChar(c)) {
                return stop(Cut::BAD_HEAD);
            }
        }
        ++_lineLength;
        return true;
    }

    Clock::time_point writeDeadline() const { return _writeDeadline.value_or(Clock::now() + _limits.requestTimeout); }

    socket_t _sock;
    BoundedHttpServer::Limits _limits;
    char _buffer[4096];
    std::size_t _at = 0, _end = 0;
    Clock::time_point _deadline;
    std::optional<Clock::time_point> _writeDeadline;
    bool _inHead = true;
    std::size_t _headBytes = 0, _lines = 0, _lineLength = 0;
    bool _colon = false, _sawCr = false;
    std::size_t _bodyBytes = 0, _bodyCap = 0;
    std::size_t _written = 0;
    Cut _cut = Cut::NONE;
    bool _closeAfter = false;
    std::size_t _discard = 0;
};

// The stream of the request this worker is handling, for the handlers' calls above.
thread_local GuardedStream* t_current = nullptr;

// An answer written without httplib, for a connection it never got to answer itself.
void answerAndClose(socket_t sock, const char* statusLine, const char* body)
{
    std::string out = std::string("HTTP/1.1 ") + statusLine +
                      "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      std::to_string(std::strlen(body)) + "\r\n";
    if (std::strncmp(statusLine, "503", 3) == 0)
        out += "Retry-After: 1\r\n";
    out += "\r\n";
    out += body;
    ::send(sock, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void closeSocket(socket_t sock)
{
    ::shutdown(sock, SHUT_WR);
    // What the peer already sent is dropped first, so the close sends FIN rather than a reset
    // that could overtake the answer.
    char scrap[4096];
    while (::recv(sock, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
    ::close(sock);
}
} // namespace

BoundedHttpServer::Cut BoundedHttpServer::cut() { return t_current ? t_current->cut() : Cut::NONE; }

void BoundedHttpServer::limitBody(std::size_t bytes)
{
    if (t_current)
        t_current->limitBody(bytes);
}

void BoundedHttpServer::closeAfterAnswer(std::size_t discard)
{
    if (t_current)
        t_current->setCloseAfter(discard);
}

void BoundedHttpServer::widenBacklog()
{
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock)
{
    if (_open.fetch_add(1) >= _limits.maxConnections) {
        answerAndClose(sock, "503 Service Unavailable", R"({"error":"busy"})");
        closeSocket(sock);
        --_open;
        return true;
    }
    // Small answers go out at once: Nagle would hold each one for the peer's delayed ACK.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    GuardedStream stream(sock, _limits);
    bool ok = true;
    for (std::size_t served = 1;; ++served) {
        if (svr_sock_ == INVALID_SOCKET || !stream.awaitRequest())
            break;
        stream.beginRequest();
        t_current = &stream;
        bool closed = false;
        ok = process_request(stream, served >= keep_alive_max_count_, closed, nullptr);
        t_current = nullptr;
        if (!stream.answered()) {
            switch (stream.cut()) {
            case Cut::TIMED_OUT:
                answerAndClose(sock, "408 Request Timeout", R"({"error":"request too slow"})");
                break;
            case Cut::HEAD_TOO_LARGE:
                answerAndClose(sock, "431 Request Header Fields Too Large", R"({"error":"headers too large"})");
                break;
            case Cut::BAD_HEAD:
                answerAndClose(sock, "400 Bad Request", R"({"error":"malformed request"})");
                break;
            default:
                break;
            }
        }
        if (!ok || closed || served >= keep_alive_max_count_ || stream.cut() != Cut::NONE || stream.closeAfter()) {
            stream.discard();
            break;
        }
    }
    closeSocket(sock);
    --_open;
    return ok;
}

} // namespace server
