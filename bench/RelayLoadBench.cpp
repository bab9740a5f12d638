// Load generator for the relay, run as its own process beside a relay process:
//
//   RelayLoadBench --relay 127.0.0.1:5055 --rooms 10000 [--rate 10] [--seconds 30] [--warmup 5]
//                  [--threads 8] [--sources 16] [--relay-pid PID] [--spin]
//   RelayLoadBench --relay 127.0.0.1:5055 --idle 10000 --relay-pid PID
//
// Load: rooms of two players, each player raising one 32-byte event every 1/rate seconds (the
// players' phases spread evenly), and the time from raising to the other player's receipt taken
// for every event after the warm-up. Idle: that many links that said hello and then only wait;
// the relay's resident memory before and after, per link. Without --relay it starts a relay in
// this process and runs a few rooms briefly (the sanitizer pass of the check script does that).
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "relay/RelayServer.h"

using namespace engine::net;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Options {
    std::string relay;
    int rooms = 20;
    int rate = 10;
    double seconds = 2;
    double warmup = 0.5;
    int threads = 4;
    int sources = 16;
    int idle = 0;
    long relayPid = 0;
    bool spin = false; // poll instead of sleeping: the relay's sends then never have to wake a player
};

constexpr int BIN_US = 10;
constexpr int BINS = 20000; // up to 200 ms; later ones count as the last bin

struct Histogram {
    std::vector<std::uint64_t> bins = std::vector<std::uint64_t>(BINS + 1, 0);
    std::uint64_t count = 0;
    double maxUs = 0;
    void add(double us)
    {
        bins[std::min<std::size_t>(BINS, static_cast<std::size_t>(us / BIN_US))]++;
        ++count;
        maxUs = std::max(maxUs, us);
    }
    void merge(const Histogram& o)
    {
        for (std::size_t i = 0; i < bins.size(); ++i)
            bins[i] += o.bins[i];
        count += o.count;
        maxUs = std::max(maxUs, o.maxUs);
    }
    double quantile(double q) const
    {
        const auto target = static_cast<std::uint64_t>(q * static_cast<double>(count));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            seen += bins[i];
            if (seen > target)
                return static_cast<double>((i + 1) * BIN_US);
        }
        return maxUs;
    }
};

long rssKiB(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

double cpuSeconds(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < all.size()) {
        const auto sp = all.find(' ', at);
        fields.push_back(all.substr(at, sp - at));
        if (sp == std::string::npos)
            break;
        at = sp + 1;
    }
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Worker;

struct Player {
    explicit Player(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    FrameReader reader{FrameSide::FROM_RELAY};
    std::array<std::uint8_t, 8192> buffer{};
    Bytes pending, inFlight;
    bool writing = false;
    std::uint16_t sequence = 0;
    int phase = 0;
    bool dead = false;

    // Blocking, for the set-up before the load starts.
    void sendNow(FrameType type, const Bytes& payload)
    {
        Bytes out;
        appendFrame(out, type, sequence++, payload);
        asio::write(socket, asio::buffer(out));
    }
    Frame nextNow()
    {
        Frame f;
        while (!reader.next(f)) {
            const std::size_t n = socket.read_some(asio::buffer(buffer));
            reader.feed(std::span(buffer.data(), n));
        }
        return f;
    }
};

struct Worker {
    asio::io_context io{1};
    std::vector<std::unique_ptr<Player>> players;
    Histogram latency;
    std::uint64_t sent = 0, received = 0, errors = 0;
    Clock::time_point measureFrom;
    std::thread thread;

    void send(Player& p, FrameType type, const Bytes& payload)
    {
        appendFrame(p.pending, type, p.sequence++, payload);
        flush(p);
    }
    void flush(Player& p)
    {
        if (p.writing || p.pending.empty() || p.dead)
            return;
        std::swap(p.pending, p.inFlight);
        p.pending.clear();
        p.writing = true;
        asio::async_write(p.socket, asio::buffer(p.inFlight), [this, &p](asio::error_code ec, std::size_t) {
            p.writing = false;
            p.inFlight.clear();
            if (ec) {
                p.dead = true;
                ++errors;
                return;
            }
            flush(p);
        });
    }
    void read(Player& p)
    {
        p.socket.async_read_some(asio::buffer(p.buffer), [this, &p](asio::error_code ec, std::size_t n) {
            if (ec) {
                if (!p.dead)
                    ++errors;
                p.dead = true;
                return;
            }
            const auto now = Clock::now();
            p.reader.feed(std::span(p.buffer.data(), n));
            Frame f;
            while (p.reader.next(f)) {
                if (f.type != FrameType::EVENT || f.payload.size() < 10)
                    continue;
                std::int64_t sentAt = 0;
                std::memcpy(&sentAt, f.payload.data() + 2, sizeof sentAt);
                const Clock::time_point t{Clock::duration(sentAt)};
                ++received;
                if (t >= measureFrom)
                    latency.add(std::chrono::duration<double, std::micro>(now - t).count());
            }
            read(p);
        });
    }
};

bool splitAddress(const std::string& text, std::string& host, std::uint16_t& port)
{
    return relay::parseHostPort(text, host, port);
}

std::unique_ptr<Player> connectPlayer(asio::io_context& io, const tcp::endpoint& relay, int index, int sources)
{
    auto p = std::make_unique<Player>(io);
    p->socket.open(tcp::v4());
    // Many source addresses: one has only so many ephemeral ports towards one relay port.
    const auto source = asio::ip::address_v4(0x7F000001u + static_cast<unsigned>(1 + index % sources));
    p->socket.bind({source, 0});
    p->socket.connect(relay);
    p->socket.set_option(tcp::no_delay(true));
    return p;
}

int run(const Options& o)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    std::unique_ptr<relay::RelayServer> own;
    std::string address = o.relay;
    long relayPid = o.relayPid;
    if (address.empty()) {
        relay::RelayOptions ro;
        ro.listen = "127.0.0.1:0";
        ro.log = [](std::string_view) {};
        own = std::make_unique<relay::RelayServer>(ro);
        if (!own->start())
            return 1;
        address = own->address();
        relayPid = 0;
    }
    std::string host;
    std::uint16_t port = 0;
    if (!splitAddress(address, host, port)) {
        std::fprintf(stderr, "RelayLoadBench: --relay %s: expected HOST:PORT\n", address.c_str());
        return 2;
    }
    const tcp::endpoint endpoint(asio::ip::make_address(host), port);
    const std::string region = own ? "local" : "eu";
    // Players of one generator meet only each other, so generators can run side by side.
    const std::string version = std::to_string(::getpid());

    if (o.idle > 0) {
        asio::io_context io;
        const long before = relayPid ? rssKiB(relayPid) : -1;
        std::vector<std::unique_ptr<Player>> idle;
        int unconnected = 0;
        for (int i = 0; i < o.idle; ++i) {
            try {
                auto p = connectPlayer(io, endpoint, i, o.sources);
                p->sendNow(FrameType::HELLO, encode(Hello{"load", "1", "idle", region}));
                idle.push_back(std::move(p));
            } catch (const std::exception&) {
                ++unconnected;
            }
        }
        // Every link must hear something: a welcome, or that the relay is full.
        int welcomed = 0, full = 0;
        std::vector<Player*> waiting;
        for (auto& p : idle)
            waiting.push_back(p.get());
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!waiting.empty() && Clock::now() < deadline) {
            std::vector<pollfd> fds;
            for (Player* p : waiting)
                fds.push_back({p->socket.native_handle(), POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            std::vector<Player*> still;
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                Player& p = *waiting[i];
                if (fds[i].revents == 0) {
                    still.push_back(&p);
                    continue;
                }
                asio::error_code ec;
                const std::size_t n = p.socket.read_some(asio::buffer(p.buffer), ec);
                if (!ec)
                    p.reader.feed(std::span(p.buffer.data(), n));
                Frame f;
                if (p.reader.next(f) && f.type == FrameType::WELCOME)
                    ++welcomed;
                else if (f.type == FrameType::BYE && decodeBye(f.payload)->reason == ByeReason::SERVER_FULL)
                    ++full;
                else if (!ec)
                    still.push_back(&p);
            }
            waiting = std::move(still);
        }
        const int unanswered = o.idle - unconnected - welcomed - full;
        std::printf("idle links %d: welcomed %d, told full %d, unanswered %d, not connected %d\n", o.idle, welcomed,
                    full, unanswered, unconnected);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long after = relayPid ? rssKiB(relayPid) : -1;
        std::printf("idle links %d  relay RSS %ld KiB -> %ld KiB  per link %.2f KiB\n", o.idle, before, after,
                    relayPid ? static_cast<double>(after - before) / o.idle : 0.0);
        return unanswered > 0 || unconnected > 0 ? 1 : 0;
    }

    const int threads = std::max(1, o.threads);
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < threads; ++i)
        workers.push_back(std::make_unique<Worker>());
    const int periodMs = std::max(1, 1000 / std::max(1, o.rate));

    // Set-up, blocking and in parallel: first every room's creator, then every joiner. Each room has
    // a version of its own: the relay seats a creator with any player of its version waiting alone.
    const auto setupStart = Clock::now();
    std::atomic<int> failures{0};
    for (int stage = 0; stage < 2; ++stage) {
        std::vector<std::thread> setup;
        for (int t = 0; t < threads; ++t) {
            setup.emplace_back([&, t, stage] {
                Worker& w = *workers[t];
                for (int room = t; room < o.rooms; room += threads) {
                    const int index = room * 2 + stage;
                    try {
                        auto p = connectPlayer(w.io, endpoint, index, o.sources);
                        p->sendNow(FrameType::HELLO,
                                   encode(Hello{"load", version + "." + std::to_string(room), "p", region}));
                        p->nextNow();
                        p->sendNow(stage == 0 ? FrameType::CREATE_ROOM : FrameType::JOIN_RANDOM,
                                   stage == 0 ? encode(CreateRoom{2}) : Bytes{});
                        if (p->nextNow().type != FrameType::JOINED)
                            ++failures;
                        p->phase = index % periodMs;
                        w.players.push_back(std::move(p));
                    } catch (const std::exception&) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& s : setup)
            s.join();
    }
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    if (failures > 0)
        std::fprintf(stderr, "RelayLoadBench: %d players could not join\n", failures.load());

    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto measureFrom = start + std::chrono::milliseconds(static_cast<long>(o.warmup * 1000));
    const auto end = measureFrom + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
    const double cpuBefore = relayPid ? cpuSeconds(relayPid) : 0;
    for (auto& wp : workers) {
        Worker* w = wp.get();
        w->measureFrom = measureFrom;
        w->thread = std::thread([w, start, end, periodMs, spin = o.spin] {
            for (auto& p : w->players)
                w->read(*p);
            // One timer a millisecond; each tick sends for the players whose phase it is.
            std::vector<std::vector<Player*>> byPhase(static_cast<std::size_t>(periodMs));
            for (auto& p : w->players)
                byPhase[static_cast<std::size_t>(p->phase)].push_back(p.get());
            asio::steady_timer timer(w->io);
            std::int64_t tick = 0;
            Bytes data(1 + 32, 0);
            data[0] = 2;
            std::function<void()> schedule = [&] {
                timer.expires_at(start + std::chrono::milliseconds(tick));
                timer.async_wait([&](asio::error_code ec) {
                    if (ec)
                        return;
                    const auto now = Clock::now();
                    while (start + std::chrono::milliseconds(tick) <= now) {
                        if (now >= end) {
                            w->io.stop();
                            return;
                        }
                        for (Player* p : byPhase[static_cast<std::size_t>(tick % periodMs)]) {
                            if (p->dead)
                                continue;
                            const std::int64_t stamp = Clock::now().time_since_epoch().count();
                            std::memcpy(data.data() + 1, &stamp, sizeof stamp);
                            w->send(*p, FrameType::RAISE_EVENT, data);
                            ++w->sent;
                        }
                        ++tick;
                    }
                    schedule();
                });
            };
            schedule();
            if (spin) {
                while (!w->io.stopped())
                    w->io.poll();
            } else {
                w->io.run();
            }
        });
    }
    for (auto& w : workers)
        w->thread.join();
    const double cpuAfter = relayPid ? cpuSeconds(relayPid) : 0;

    Histogram all;
    std::uint64_t sent = 0, received = 0, errors = 0;
    for (auto& w : workers) {
        all.merge(w->latency);
        sent += w->sent;
        received += w->received;
        errors += w->errors;
    }
    const double wall = std::chrono::duration<double>(end - start).count();
    std::printf("rooms %d  players %d  rate %d/s each  set-up %.1f s\n", o.rooms, o.rooms * 2, o.rate, setupSeconds);
    std::printf("events sent %llu  received %llu  link errors %llu  (%.0f events/s through the relay)\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
                static_cast<unsigned long long>(errors), static_cast<double>(received) / wall);
    std::printf("delivery latency (%llu measured): p50 %.0f us  p99 %.0f us  p99.9 %.0f us  max %.0f us\n",
                static_cast<unsigned long long>(all.count), all.quantile(0.5), all.quantile(0.99), all.quantile(0.999),
                all.maxUs);
    if (relayPid)
        std::printf("relay CPU %.2f cores  RSS %ld KiB\n", (cpuAfter - cpuBefore) / wall, rssKiB(relayPid));
    return failures > 0 || errors > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--relay")
            o.relay = value();
        else if (a == "--rooms")
            o.rooms = std::stoi(value());
        else if (a == "--rate")
            o.rate = std::stoi(value());
        else if (a == "--seconds")
            o.seconds = std::stod(value());
        else if (a == "--warmup")
            o.warmup = std::stod(value());
        else if (a == "--threads")
            o.threads = std::stoi(value());
        else if (a == "--sources")
            o.sources = std::stoi(value());
        else if (a == "--idle")
            o.idle = std::stoi(value());
        else if (a == "--spin")
            o.spin = true;
        else if (a == "--relay-pid")
            o.relayPid = std::stol(value());
        else if (a.rfind("--benchmark", 0) == 0)
            continue; // the check script's one short pass of every benchmark
        else {
            std::fprintf(stderr, "RelayLoadBench: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    return run(o);
}
