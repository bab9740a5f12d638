// How long a match stands still when a player's relay node dies: two of the game's relay clients,
// a on node ONE and b on node TWO, in one room; a raises an event every 20 ms and b sends each
// back. The bench SIGKILLs node ONE, then times until a hears b's answer to an event a raised
// after the kill (its link lost, its seat taken back on TWO, the resends done).
//
//   RelayFailoverBench --one HOST:PORT --two HOST:PORT --kill PID [--silent]   (bench/relay-nodes.sh)
//                     --silent: SIGSTOP instead, a machine gone without a word (no FIN or RST:
//                     the client finds out by its link timeout)
//   RelayFailoverBench                the same against one relay in this process, the link cut
//                                     instead of the node killed (./check's short run)
//
// Prints "going on after N ms" (and exits 1 when the match did not go on, or went on short of
// an event or with one twice).
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/RelayClient.h"
#include "relay/RelayServer.h"

using Clock = std::chrono::steady_clock;

namespace {

// Name server, best node, any open room or a new one.
struct Side : RelayListener {
    explicit Side(const char* nick) : client("failover-bench", std::to_string(::getpid()))
    {
        client.setNickName(nick);
        client.setListener(this);
    }
    void onRegionListReceived(RelayRegionHandler& r) override
    {
        r.pingMinimumOfRegions([this](RelayRegionHandler& h) {
            if (h.bestRegion())
                client.connectToRegionMaster(h.bestRegion()->code);
        });
    }
    void onConnectedToMaster() override { client.joinRandomRoom(); }
    void onJoinRandomFailed(int, const std::string&) override { client.createRoom(); }
    void onPlayerEnteredRoom(const RelayPlayer&) override { peer = true; }
    void onJoinedRoom() override { peer = client.currentRoom()->players.size() == 2; }
    void onDisconnected(RelayDisconnectCause) override { lost = true; }
    void onEvent(std::uint8_t, const std::vector<std::uint8_t>& data, int) override { got.push_back(data); }
    RelayClient client;
    bool peer = false;
    bool lost = false;
    std::vector<std::vector<std::uint8_t>> got;
};

std::vector<std::uint8_t> number(std::uint32_t n)
{
    std::vector<std::uint8_t> v(4);
    std::memcpy(v.data(), &n, 4);
    return v;
}

std::uint32_t numberOf(const std::vector<std::uint8_t>& v)
{
    std::uint32_t n = 0;
    if (v.size() == 4)
        std::memcpy(&n, v.data(), 4);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    std::string one, two;
    long pid = 0;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--one")
            one = value();
        else if (a == "--two")
            two = value();
        else if (a == "--kill")
            pid = std::stol(value());
        else if (a == "--silent")
            silent = true;
    }
    std::unique_ptr<relay::RelayServer> own;
    if (one.empty()) {
        relay::RelayOptions o;
        o.listen = "127.0.0.1:0";
        o.holdSeats = true;
        o.log = [](std::string_view) {};
        own = std::make_unique<relay::RelayServer>(o);
        if (!own->start())
            return 1;
        one = two = own->address();
    }
    Side a("usr1"), b("usr2");
    a.client.connectToNameServer(one);
    const auto serviceBoth = [&](auto until, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!until() && Clock::now() < end) {
            a.client.service(1);
            b.client.service(1);
        }
        return until();
    };
    if (!serviceBoth([&] { return a.client.inRoom(); }, std::chrono::seconds(5)))
        return std::fprintf(stderr, "RelayFailoverBench: a found no room\n"), 1;
    b.client.connectToNameServer(two);
    if (!serviceBoth([&] { return a.peer && b.peer; }, std::chrono::seconds(5)) || !a.client.canRejoin())
        return std::fprintf(stderr, "RelayFailoverBench: the two did not meet with seats to take back\n"), 1;

    // Play: a numbered event every 20 ms from a, each answered by b.
    std::uint32_t raised = 0;
    std::size_t answered = 0;
    auto nextRaise = Clock::now();
    Clock::time_point killedAt{};
    std::uint32_t firstAfter = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(20)) {
        const auto now = Clock::now();
        if (now >= nextRaise) {
            a.client.raiseEvent(2, number(++raised));
            nextRaise = now + std::chrono::milliseconds(20);
        }
        if (killedAt == Clock::time_point{} && now - start > std::chrono::seconds(1)) {
            killedAt = Clock::now();
            firstAfter = raised + 1;
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), silent ? SIGSTOP : SIGKILL);
            else
                a.client.dropLinkForTest();
        }
        a.client.service(1);
        b.client.service(1);
        for (; answered < b.got.size(); ++answered)
            b.client.raiseEvent(2, b.got[answered]);
        if (a.lost || b.lost)
            break;
        if (firstAfter != 0 && !a.got.empty() && numberOf(a.got.back()) >= firstAfter) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - killedAt).count();
            // Every event once and in order, both ways.
            bool whole = true;
            for (std::size_t i = 0; i < a.got.size(); ++i)
                whole = whole && numberOf(a.got[i]) == i + 1;
            std::printf("going on after %.0f ms (%u events raised, %zu answered, %s)\n", ms, raised, a.got.size(),
                        whole ? "none lost or twice" : "SOME LOST OR TWICE");
            return whole ? 0 : 1;
        }
    }
    std::printf("the match did not go on%s\n", a.lost || b.lost ? ": a side lost its link for good" : "");
    return 1;
}
