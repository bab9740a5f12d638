// One event's round trip through the relay (A -> relay -> B -> relay -> A) beside a plain TCP echo
// of the same size on the same loopback, in one run. Both sides are blocking sockets with Nagle
// off; the relay runs in this process on one thread of its own. Counters: median and 99th
// percentile of the round trip in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "relay/RelayServer.h"

using namespace engine::net;
using Bytes = std::vector<std::uint8_t>;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t EVENT_BYTES = 32; // about a shot record

void percentiles(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// A blocking frame link for the bench's two players.
struct Link {
    explicit Link(asio::io_context& io, std::uint16_t port) : socket(io)
    {
        socket.connect({asio::ip::address_v4::loopback(), port});
        socket.set_option(tcp::no_delay(true));
    }
    void send(FrameType type, const Bytes& payload)
    {
        out.clear();
        appendFrame(out, type, sequence++, payload);
        asio::write(socket, asio::buffer(out));
    }
    Frame next()
    {
        Frame f;
        while (!reader.next(f)) {
            std::uint8_t buffer[4096];
            const std::size_t n = socket.read_some(asio::buffer(buffer));
            reader.feed(std::span(buffer, n));
        }
        return f;
    }
    tcp::socket socket;
    FrameReader reader{FrameSide::FROM_RELAY};
    std::uint16_t sequence = 0;
    Bytes out;
};

void BM_TcpEchoRoundTrip(benchmark::State& state)
{
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    std::thread echo([&] {
        asio::io_context eio;
        tcp::socket s(eio);
        acceptor.accept(s);
        s.set_option(tcp::no_delay(true));
        std::uint8_t b[64];
        asio::error_code ec;
        while (true) {
            asio::read(s, asio::buffer(b, 40), ec);
            if (ec)
                break;
            asio::write(s, asio::buffer(b, 40), ec);
        }
    });
    tcp::socket c(io);
    c.connect(acceptor.local_endpoint());
    c.set_option(tcp::no_delay(true));
    std::uint8_t b[40] = {};
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        asio::write(c, asio::buffer(b));
        asio::read(c, asio::buffer(b));
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    c.close();
    echo.join();
    percentiles(state, us);
}
BENCHMARK(BM_TcpEchoRoundTrip)->UseRealTime();

void BM_RelayRoundTrip(benchmark::State& state)
{
    relay::RelayOptions options;
    options.listen = "127.0.0.1:0";
    options.log = [](std::string_view) {};
    relay::RelayServer server(options);
    if (!server.start()) {
        state.SkipWithError("relay did not start");
        return;
    }
    asio::io_context io;
    Link a(io, server.port()), b(io, server.port());
    for (Link* l : {&a, &b}) {
        l->send(FrameType::HELLO, encode(Hello{"bench", "1", "p", "local"}));
        l->next();
    }
    a.send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
    a.next();
    b.send(FrameType::JOIN_RANDOM, {});
    b.next();
    a.next(); // PEER_JOINED
    // B hands every event straight back; a LEAVE_ROOM ends it.
    std::thread echo([&] {
        while (true) {
            Frame f = b.next();
            if (f.type != FrameType::EVENT)
                break;
            auto e = decodeEvent(f.payload);
            if (e->code == 99)
                break;
            b.send(FrameType::RAISE_EVENT, encode(RaiseEvent{e->code, e->data}));
        }
    });
    const Bytes payload = encode(RaiseEvent{2, Bytes(EVENT_BYTES, 7)});
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        a.send(FrameType::RAISE_EVENT, payload);
        Frame f = a.next();
        benchmark::DoNotOptimize(f);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{99, {0}}));
    echo.join();
    percentiles(state, us);
}
BENCHMARK(BM_RelayRoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
