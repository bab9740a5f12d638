// Load generator for the relay, run as its own process beside a relay process:
//
//   RelayLoadBench --relay 127.0.0.1:5055 --rooms 10000 [--rate 10] [--seconds 30] [--warmup 5]
//                  [--threads 8] [--sources 16] [--relay-pid PID] [--spin]
//   RelayLoadBench --relay A,B,C --rooms N [--cross]   rooms spread over relay nodes (room r on node
//                  r % 3); --cross seats each room's second player through the next node
//   RelayLoadBench --relay A,B,C --crowd N   N players of one key over the nodes, all looking at
//                  once: each seated once, in mutual pairs, at most one waiting (tests/relay)
//   RelayLoadBench --relay 127.0.0.1:5055 --idle 10000 --relay-pid PID
//   RelayLoadBench --capacity [--layout both|ideal|relay] [--server-cpus 0,1] [--server-threads 2]
//                  [--relay-binary PATH] [--p99-ms 5] [--from 2000] [--step 1000] [--threads 3]
//
// Load: rooms of two players, each player raising one 32-byte event every 1/rate seconds (the
// players' phases spread evenly), and the time from raising to the other player's receipt taken
// for every event after the warm-up. Idle: that many links that said hello and then only wait;
// the relay's resident memory before and after, per link. Without --relay it starts a relay in
// this process and runs a few rooms briefly (the sanitizer pass of the check script does that).
// Capacity: the most rooms held with the delivery p99 within --p99-ms, found by raising the
// rooms by --step until the p99 passes it and then halving the step twice, first for the ideal
// layout and then for the relay, each a process of its own pinned to --server-cpus; then the
// relay's share of the ideal. The ideal layout (--serve-ideal ADDRESS, run by --capacity) is a
// bare forwarder with the relay's framing: plain epoll threads, both players of a room on one
// thread, an event read, re-framed with its sender and written to the other player, nothing else.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    bool capacity = false;
    std::string layout = "both";
    std::string serveIdeal; // run the ideal layout's forwarder on this address
    std::string serverCpus;
    int serverThreads = 2;
    std::string relayBinary;
    double p99Ms = 5;
    int from = 2000;
    int step = 1000;
    // Several relay nodes (--relay A,B,...): room r opens on node r % n; with --cross its second
    // player comes through the next node, so every event crosses between nodes.
    bool cross = false;
    // --crowd N: N players of one room key, player i through node i % n, all looking for a room at
    // once; each tells its room its number, and every pairing must be mutual.
    int crowd = 0;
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

int crowd(const Options& o, const std::vector<tcp::endpoint>& endpoints, const std::string& region);

struct LoadResult {
    Histogram latency;
    std::uint64_t sent = 0, received = 0, errors = 0;
    int failures = 0;
    double setupSeconds = 0, wall = 0, relayCores = 0;
};

// One load run: `rooms` rooms set up, the events raised and timed, the players gone again.
LoadResult load(const Options& o, const std::vector<tcp::endpoint>& endpoints, const std::string& region,
                const std::string& version, int rooms, long relayPid)
{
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
                for (int room = t; room < rooms; room += threads) {
                    const int index = room * 2 + stage;
                    try {
                        const std::size_t node = (room + (stage == 1 && o.cross ? 1 : 0)) % endpoints.size();
                        auto p = connectPlayer(w.io, endpoints[node], index, o.sources);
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

    LoadResult r;
    for (auto& w : workers) {
        r.latency.merge(w->latency);
        r.sent += w->sent;
        r.received += w->received;
        r.errors += w->errors;
    }
    r.failures = failures.load();
    r.setupSeconds = setupSeconds;
    r.wall = std::chrono::duration<double>(end - start).count();
    r.relayCores = relayPid ? (cpuAfter - cpuBefore) / r.wall : 0;
    return r;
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
    std::vector<tcp::endpoint> endpoints;
    for (std::size_t at = 0; at <= address.size();) {
        const auto comma = std::min(address.find(',', at), address.size());
        std::string host;
        std::uint16_t port = 0;
        if (!splitAddress(address.substr(at, comma - at), host, port)) {
            std::fprintf(stderr, "RelayLoadBench: --relay %s: expected HOST:PORT[,HOST:PORT...]\n", address.c_str());
            return 2;
        }
        endpoints.emplace_back(asio::ip::make_address(host), port);
        at = comma + 1;
    }
    const tcp::endpoint endpoint = endpoints.front();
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

    if (o.crowd > 0)
        return crowd(o, endpoints, region);
    const LoadResult r = load(o, endpoints, region, version, o.rooms, relayPid);
    std::printf("rooms %d  players %d  rate %d/s each  set-up %.1f s\n", o.rooms, o.rooms * 2, o.rate, r.setupSeconds);
    std::printf("events sent %llu  received %llu  link errors %llu  (%.0f events/s through the relay)\n",
                static_cast<unsigned long long>(r.sent), static_cast<unsigned long long>(r.received),
                static_cast<unsigned long long>(r.errors), static_cast<double>(r.received) / r.wall);
    std::printf("delivery latency (%llu measured): p50 %.0f us  p99 %.0f us  p99.9 %.0f us  max %.0f us\n",
                static_cast<unsigned long long>(r.latency.count), r.latency.quantile(0.5), r.latency.quantile(0.99),
                r.latency.quantile(0.999), r.latency.maxUs);
    if (relayPid)
        std::printf("relay CPU %.2f cores  RSS %ld KiB\n", r.relayCores, rssKiB(relayPid));
    return r.failures > 0 || r.errors > 0 ? 1 : 0;
}

// A frame within `ms`, or none.
std::optional<Frame> nextWithin(Player& p, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    Frame f;
    while (!p.reader.next(f)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd fd{p.socket.native_handle(), POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        asio::error_code ec;
        const std::size_t n = p.socket.read_some(asio::buffer(p.buffer), ec);
        if (ec)
            return std::nullopt;
        p.reader.feed(std::span(p.buffer.data(), n));
    }
    return f;
}

// Every player of a crowd that looked for a room at the same moment: seated once, with a peer
// that has it as its own peer; at most one left waiting. Prints the pairing and returns 0 when
// it holds.
int crowd(const Options& o, const std::vector<tcp::endpoint>& endpoints, const std::string& region)
{
    const int n = o.crowd;
    const std::string version = "crowd." + std::to_string(::getpid());
    std::vector<int> peerOf(n, -1), seatings(n, 0);
    std::atomic<int> errors{0};
    std::latch ready(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            try {
                asio::io_context io;
                auto p = connectPlayer(io, endpoints[static_cast<std::size_t>(i) % endpoints.size()], i, o.sources);
                p->sendNow(FrameType::HELLO, encode(Hello{"load", version, "p" + std::to_string(i), region}));
                p->nextNow();
                ready.arrive_and_wait();
                p->sendNow(FrameType::JOIN_RANDOM, {});
                bool peer = false;
                const auto end = Clock::now() + std::chrono::seconds(5);
                while (Clock::now() < end) {
                    auto f = nextWithin(*p, 100);
                    if (!f)
                        continue;
                    if (f->type == FrameType::JOIN_FAILED) {
                        p->sendNow(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
                    } else if (f->type == FrameType::JOINED) {
                        ++seatings[i];
                        peer = decodeJoined(f->payload)->players.size() == 2;
                    } else if (f->type == FrameType::PEER_JOINED) {
                        peer = true;
                    } else if (f->type == FrameType::EVENT) {
                        const auto e = decodeEvent(f->payload);
                        if (e && e->data.size() == 4) {
                            int from = 0;
                            std::memcpy(&from, e->data.data(), 4);
                            if (peerOf[i] >= 0 && peerOf[i] != from)
                                ++errors; // a second peer
                            peerOf[i] = from;
                        }
                    }
                    if (peer) {
                        Bytes data(1 + 4);
                        data[0] = 9;
                        std::memcpy(data.data() + 1, &i, 4);
                        p->sendNow(FrameType::RAISE_EVENT, data);
                        peer = false;
                    }
                }
            } catch (const std::exception&) {
                ++errors;
                ready.count_down();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    int waiting = 0, mutual = 0;
    for (int i = 0; i < n; ++i) {
        if (seatings[i] != 1)
            ++errors, std::printf("player %d: seated %d times\n", i, seatings[i]);
        else if (peerOf[i] >= 0 && peerOf[peerOf[i]] != i)
            std::printf("player %d: heard %d, which heard %d\n", i, peerOf[i], peerOf[peerOf[i]]);
        if (peerOf[i] < 0)
            ++waiting;
        else if (peerOf[peerOf[i]] == i)
            ++mutual;
        else
            ++errors;
    }
    std::printf("crowd of %d over %zu nodes: %d paired both ways, %d waiting, %d faults\n", n, endpoints.size(), mutual,
                waiting, errors.load());
    return errors == 0 && waiting <= 1 ? 0 : 1;
}

// The ideal layout: the least a relay with this framing can do. Links are set up one at a time
// on the accepting thread (hello, join), the two players of a room go to one epoll thread
// together, and there an event is read, framed with its sender and written to the other
// player: one read and one write per event, no lock, no hand-over between threads.
namespace ideal {

struct Link {
    int fd = -1;
    Link* peer = nullptr;
    std::uint8_t actor = 0;
    FrameReader reader{FrameSide::FROM_CLIENT};
    Bytes out; // what the socket would not take yet
    std::uint16_t sequence = 0;
    bool dead = false;
    bool watchingOut = false;
};

struct Loop {
    int epoll = -1;
    std::thread thread;
};

std::atomic<bool> g_stop{false};

void closeLink(Link& l, std::vector<Link*>& dead)
{
    if (l.dead)
        return;
    l.dead = true;
    ::close(l.fd);
    if (l.peer)
        l.peer->peer = nullptr;
    l.peer = nullptr;
    dead.push_back(&l);
}

void queue(Link& l, FrameType type, std::span<const std::uint8_t> payload)
{
    appendFrame(l.out, type, l.sequence++, payload);
}

// Writes what waits; watches for room in the socket only while some is left.
void flush(int epoll, Link& l, std::vector<Link*>& dead)
{
    if (l.dead || l.out.empty())
        return;
    const ssize_t n = ::send(l.fd, l.out.data(), l.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        closeLink(l, dead);
        return;
    }
    if (n > 0)
        l.out.erase(l.out.begin(), l.out.begin() + n);
    const bool want = !l.out.empty();
    if (want != l.watchingOut) {
        epoll_event ev{};
        ev.events = EPOLLIN | (want ? EPOLLOUT : 0u);
        ev.data.ptr = &l;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, l.fd, &ev);
        l.watchingOut = want;
    }
}

void run(Loop& loop)
{
    std::array<epoll_event, 256> events{};
    std::array<std::uint8_t, FRAME_MAX_SIZE> buffer{}; // the relay's read size
    std::vector<Link*> dead, touched;
    Bytes payload;
    while (!g_stop.load(std::memory_order_relaxed)) {
        const int n = ::epoll_wait(loop.epoll, events.data(), static_cast<int>(events.size()), 100);
        for (int i = 0; i < n; ++i) {
            Link& l = *static_cast<Link*>(events[i].data.ptr);
            if (l.dead)
                continue;
            if (events[i].events & EPOLLOUT)
                flush(loop.epoll, l, dead);
            if (!(events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) || l.dead)
                continue;
            const ssize_t got = ::recv(l.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                closeLink(l, dead);
                continue;
            }
            if (got < 0)
                continue;
            if (!l.reader.feed(std::span(buffer.data(), static_cast<std::size_t>(got)))) {
                closeLink(l, dead);
                continue;
            }
            Frame f;
            while (l.reader.next(f)) {
                if (f.type == FrameType::RAISE_EVENT && l.peer) {
                    payload.assign(1, l.actor);
                    payload.insert(payload.end(), f.payload.begin(), f.payload.end());
                    queue(*l.peer, FrameType::EVENT, payload);
                    touched.push_back(l.peer);
                } else if (f.type == FrameType::PING) {
                    queue(l, FrameType::PONG, f.payload);
                    touched.push_back(&l);
                }
            }
            if (l.reader.error() != FrameError::NONE)
                closeLink(l, dead);
            for (Link* t : touched)
                flush(loop.epoll, *t, dead);
            touched.clear();
        }
        for (Link* d : dead)
            delete d;
        dead.clear();
    }
}

// Blocking, with a bound: the next frame of a link being set up.
bool nextFrame(Link& l, Frame& f)
{
    std::array<std::uint8_t, FRAME_MAX_SIZE> buffer{};
    while (!l.reader.next(f)) {
        pollfd p{l.fd, POLLIN, 0};
        if (l.reader.error() != FrameError::NONE || ::poll(&p, 1, 3000) <= 0)
            return false;
        const ssize_t n = ::recv(l.fd, buffer.data(), buffer.size(), 0);
        if (n <= 0 || !l.reader.feed(std::span(buffer.data(), static_cast<std::size_t>(n))))
            return false;
    }
    return true;
}

void sendNow(Link& l, FrameType type, const Bytes& payload)
{
    Bytes out;
    appendFrame(out, type, l.sequence++, payload);
    (void)::send(l.fd, out.data(), out.size(), MSG_NOSIGNAL);
}

int serve(const std::string& address, int threads)
{
    std::string host;
    std::uint16_t port = 0;
    if (!relay::parseHostPort(address, host, port))
        return 2;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    signal(SIGTERM, [](int) { g_stop = true; });
    signal(SIGPIPE, SIG_IGN);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &at.sin_addr);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 4096) != 0) {
        std::fprintf(stderr, "RelayLoadBench: cannot listen on %s\n", address.c_str());
        return 1;
    }
    std::vector<Loop> loops(static_cast<std::size_t>(std::max(1, threads)));
    for (auto& loop : loops) {
        loop.epoll = ::epoll_create1(EPOLL_CLOEXEC);
        loop.thread = std::thread([&loop] { run(loop); });
    }
    std::map<std::string, Link*> waiting; // by application version: the bench gives each room its own
    std::size_t rooms = 0;
    while (!g_stop) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto* l = new Link;
        l->fd = fd;
        Frame f;
        std::optional<Hello> hello;
        if (nextFrame(*l, f) && f.type == FrameType::HELLO)
            hello = decodeHello(f.payload);
        if (hello)
            sendNow(*l, FrameType::WELCOME, encode(Welcome{hello->region}));
        if (!hello || !nextFrame(*l, f) || (f.type != FrameType::CREATE_ROOM && f.type != FrameType::JOIN_RANDOM)) {
            ::close(fd);
            delete l;
            continue;
        }
        auto it = waiting.find(hello->appVersion);
        Link* first = it == waiting.end() ? nullptr : it->second;
        // A waiting player whose link has gone is no partner: its first bytes show it.
        if (first) {
            pollfd gone{first->fd, POLLIN, 0};
            if (::poll(&gone, 1, 0) > 0) {
                ::close(first->fd);
                delete first;
                first = nullptr;
            }
            waiting.erase(it);
        }
        l->actor = first ? 2 : 1;
        Joined joined{static_cast<std::uint32_t>(rooms + 1), l->actor, !first, {}};
        if (first)
            joined.players.push_back({1, hello->nickname});
        joined.players.push_back({l->actor, hello->nickname});
        sendNow(*l, FrameType::JOINED, encode(joined));
        if (!first) {
            waiting[hello->appVersion] = l;
            continue;
        }
        sendNow(*first, FrameType::PEER_JOINED, encode(RoomPlayer{2, hello->nickname}));
        first->peer = l;
        l->peer = first;
        Loop& loop = loops[rooms++ % loops.size()];
        for (Link* x : {first, l}) {
            ::fcntl(x->fd, F_SETFL, ::fcntl(x->fd, F_GETFL) | O_NONBLOCK);
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.ptr = x;
            ::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, x->fd, &ev);
        }
    }
    for (auto& loop : loops)
        loop.thread.join();
    return 0;
}

} // namespace ideal

// A server process of its own, pinned to `cpus` ("0,1" or "0-3"; empty: unpinned).
pid_t spawn(const std::vector<std::string>& argv, const std::string& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t at = 0; at < cpus.size();) {
        auto end = cpus.find(',', at);
        if (end == std::string::npos)
            end = cpus.size();
        const std::string part = cpus.substr(at, end - at);
        const auto dash = part.find('-');
        const int lo = std::stoi(part.substr(0, dash));
        const int hi = dash == std::string::npos ? lo : std::stoi(part.substr(dash + 1));
        for (int c = lo; c <= hi; ++c)
            CPU_SET(c, &set);
        at = end + 1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!cpus.empty())
            ::sched_setaffinity(0, sizeof set, &set);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

std::uint16_t freePort()
{
    asio::io_context io;
    tcp::acceptor a(io, {asio::ip::address_v4::loopback(), 0});
    return a.local_endpoint().port();
}

bool listening(const tcp::endpoint& at)
{
    for (int i = 0; i < 100; ++i) {
        asio::io_context io;
        tcp::socket s(io);
        asio::error_code ec;
        s.connect(at, ec);
        if (!ec)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The most rooms one layout holds within the p99 bound.
int capacityOf(const Options& o, const std::string& layout)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::uint16_t port = freePort();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> argv;
    if (layout == "ideal") {
        argv = {self, "--serve-ideal", address, "--server-threads", std::to_string(o.serverThreads)};
    } else {
        const std::string binary = o.relayBinary.empty()
                                       ? (std::filesystem::path(self).parent_path().parent_path() / "lobtoss-relay").string()
                                       : o.relayBinary;
        argv = {binary, "--listen", address, "--region", "eu", "--threads", std::to_string(o.serverThreads),
                "--max-rooms", "30000", "--max-per-address", "4000"};
    }
    const pid_t pid = spawn(argv, o.serverCpus);
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    int best = 0;
    if (listening(endpoint)) {
        // Each player holds a descriptor here: the limit bounds the rooms one generator can open.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const int most = static_cast<int>((limit.rlim_cur - 64) / 2);
        int trial = 0;
        const auto holds = [&](int rooms) {
            const auto r = load(o, {endpoint}, "eu", std::to_string(::getpid()) + "-" + std::to_string(trial++), rooms, pid);
            const double p99 = r.latency.quantile(0.99) / 1000;
            const bool ok = r.failures == 0 && r.errors == 0 && r.latency.count > 0 && p99 <= o.p99Ms;
            std::printf("  %-5s %5d rooms  p50 %.2f ms  p99 %.2f ms  p99.9 %.2f ms  CPU %.2f cores%s%s\n", layout.c_str(),
                        rooms, r.latency.quantile(0.5) / 1000, p99, r.latency.quantile(0.999) / 1000, r.relayCores,
                        r.failures || r.errors ? "  (players lost)" : "", ok ? "" : "  over");
            std::fflush(stdout);
            // The server closes the last trial's links before the next opens its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return ok;
        };
        int rooms = std::min(o.from, most);
        int step = o.step;
        while (holds(rooms)) {
            best = rooms;
            if (rooms >= most)
                break;
            rooms = std::min(rooms + step, most);
        }
        // Between the last that held and the first that did not, twice halved.
        for (int i = 0; i < 2 && rooms > best + 1; ++i) {
            step = std::max(1, (rooms - best) / 2);
            if (holds(best + step))
                best += step;
            else
                rooms = best + step;
        }
        if (best >= most)
            std::printf("  %s: %d rooms is as many as this process may open (open-file limit)\n", layout.c_str(), most);
    } else {
        std::fprintf(stderr, "RelayLoadBench: %s did not start listening (%s)\n", layout.c_str(), argv[0].c_str());
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return best;
}

int capacity(const Options& o)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::printf("rooms held at p99 <= %.1f ms, %d server threads on cpus %s, %d events/s per player\n", o.p99Ms,
                o.serverThreads, o.serverCpus.empty() ? "(any)" : o.serverCpus.c_str(), o.rate);
    const int ideal = o.layout == "relay" ? 0 : capacityOf(o, "ideal");
    const int relay = o.layout == "ideal" ? 0 : capacityOf(o, "relay");
    std::printf("capacity  ideal %d rooms  relay %d rooms  relay/ideal %.2f\n", ideal, relay,
                ideal > 0 ? static_cast<double>(relay) / ideal : 0.0);
    return (o.layout != "relay" && ideal == 0) || (o.layout != "ideal" && relay == 0) ? 1 : 0;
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
        else if (a == "--cross")
            o.cross = true;
        else if (a == "--crowd")
            o.crowd = std::stoi(value());
        else if (a == "--spin")
            o.spin = true;
        else if (a == "--relay-pid")
            o.relayPid = std::stol(value());
        else if (a == "--capacity")
            o.capacity = true;
        else if (a == "--layout")
            o.layout = value();
        else if (a == "--serve-ideal")
            o.serveIdeal = value();
        else if (a == "--server-cpus")
            o.serverCpus = value();
        else if (a == "--server-threads")
            o.serverThreads = std::stoi(value());
        else if (a == "--relay-binary")
            o.relayBinary = value();
        else if (a == "--p99-ms")
            o.p99Ms = std::stod(value());
        else if (a == "--from")
            o.from = std::stoi(value());
        else if (a == "--step")
            o.step = std::stoi(value());
        else if (a == "--help") {
            std::printf("RelayLoadBench --relay HOST:PORT --rooms N | --idle N | --capacity (the ideal layout beside the relay)\n"
                        "  see the head of bench/RelayLoadBench.cpp for every option\n");
            return 0;
        }
        else if (a.rfind("--benchmark", 0) == 0)
            continue; // the check script's one short pass of every benchmark
        else {
            std::fprintf(stderr, "RelayLoadBench: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (!o.serveIdeal.empty())
        return ideal::serve(o.serveIdeal, o.serverThreads);
    if (o.capacity)
        return capacity(o);
    return run(o);
}
