#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The relay: one TCP port that is the name server (it lists the regions) and the master of each
// region it serves (rooms of two players whose events it passes to the other player). See
// docs/online.md for the link and its frames.
namespace relay {

struct RelayLimits {
    // Lowered at start to what the process's open-file limit leaves room for (the log says so).
    std::size_t maxConnections = 50000;
    // Links from one IP address at once. Households and carriers put many players behind one
    // address, so this only stops one host from taking every link.
    std::size_t maxPerAddress = 256;
    std::size_t maxRooms = 25000;
    // Bytes waiting to go to one client; a client that lets more pile up is cut off.
    std::size_t sendQueueBytes = 256 * 1024;
    // A link on which nothing arrives for this long is closed (clients ping well within it).
    std::chrono::milliseconds idleTimeout{30000};
    // A frame must be whole this long after its first byte: a frame dribbled in a byte at a
    // time would otherwise hold its link for ever, each byte resetting the idle clock.
    std::chrono::milliseconds frameTimeout{10000};
    // A write that makes no progress for this long closes the link, however small the queue.
    std::chrono::milliseconds sendStallTimeout{10000};
    // How long the seat of a player who lost its link is held for it (both players of the room
    // asked for seats that can be taken back).
    std::chrono::milliseconds rejoinGrace{10000};
};

struct RegionSpec {
    std::string code;
    std::string address; // "" = served by this relay; otherwise another relay's "host:port"
};

struct RelayOptions {
    std::string listen = "0.0.0.0:5055"; // port 0 picks a free one
    std::vector<RegionSpec> regions;     // none: one region, "local", served here
    std::vector<std::string> appIds;     // applications served; none: any
    int threads = 1;                     // each runs its own share of the links
    RelayLimits limits;
    // NATS servers of the region's cluster ("nats://host:port"); none: this relay stands alone.
    std::vector<std::string> nats;
    // What the node shows NATS: a token, or a user and password (none: NATS asks for nothing).
    // Read from a file or the environment, never from a URL or the command line, and never logged.
    std::string natsToken;
    std::string natsUser, natsPassword;
    // The CA that signed the NATS servers' certificates (PEM); given, or with tls:// URLs, the
    // link is TLS and each server's name is checked against its certificate.
    std::string natsCa;
    std::string node;      // this node's name among them: letters, digits, '-' and '_'
    std::string advertise; // "host:port" other nodes hand out for this one; default: as bound
    // Seats a player can take back after a lost link (docs/online.md). On with `nats`; off, a
    // relay behaves as one that never heard of it (a lost link is a departure at once).
    bool holdSeats = false;
    // One line per room opened and closed, and the server's own start and stop; called from the
    // relay's threads. Unset: the engine's debug log.
    std::function<void(std::string_view)> log;
};

struct RelayStats {
    std::size_t connections = 0;
    std::size_t rooms = 0;
    std::uint64_t roomsOpened = 0;
    std::uint64_t eventsRelayed = 0;
    std::uint64_t closedProtocol = 0; // malformed, oversize or out-of-turn frames
    std::uint64_t closedIdle = 0;     // silent too long, or a frame not whole in time
    std::uint64_t closedSlowReader = 0;
    std::uint64_t refused = 0;        // over the connection cap or the cap of one address
    std::uint64_t linksMoved = 0;     // joiners moved to the thread of the player they joined
    std::vector<std::size_t> linksPerThread;
};

class RelayServer {
public:
    explicit RelayServer(RelayOptions options);
    ~RelayServer(); // stops
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds and starts the threads. False, with the reason in `error`, when the address is bad or
    // taken.
    bool start(std::string* error = nullptr);
    // Says goodbye to every client, closes every link and joins the threads. Safe to call twice.
    void stop();
    bool running() const;

    std::uint16_t port() const;
    std::string address() const; // "host:port" as bound
    // Links held at most: maxConnections, or less when the open-file limit allows fewer.
    std::size_t connectionCap() const;
    RelayStats stats() const;

    struct Core;

private:
    std::unique_ptr<Core> _core;
};

// "host:port", "[v6]:port" or ":port" (all interfaces); false for anything else.
bool parseHostPort(std::string_view text, std::string& host, std::uint16_t& port);

} // namespace relay
