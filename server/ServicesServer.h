#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/ServicesDatabase.h"
#include "server/SignInThrottle.h"

namespace server {

// The game's services over HTTP: sign-in to an account, the cloud file store (one file per
// player, answered to that player's token only), achievements and leaderboards, the promotion
// document with its images and the house adverts. Storage is ServicesDatabase in
// `dataDir/services.db`, or the PostgreSQL database `database` names; the promotion and advert
// files are served from `dataDir/promotion` and `dataDir/adverts`.
class ServicesServer {
public:
    struct Options {
        std::string dataDir;
        // One per open connection. Open connections stay below this (maxConnections), so a
        // new one always finds a worker, if only to be told 503.
        int threads = 128;
        // The game's content folder: when the data folder has no promotion or advert files yet,
        // the shipped ones (More/, Ads/) are copied in, their addresses pointing at this server.
        std::string contentDir;
        // How players reach this server, written into the promotion document's picture addresses
        // ("{SERVER}" in a stored document); empty: http://HOST:PORT of the bound address.
        std::string publicUrl;
        // A request's head and body must arrive within this of its first byte (its answer then
        // gets as long again); a kept-alive connection with no new request closes after idleTimeout.
        std::chrono::milliseconds requestTimeout{10'000};
        std::chrono::milliseconds idleTimeout{2'000};
        int maxConnections = 0; // 0: seven in eight of the threads; never more than threads - 1
        ServicesDatabase::Sessions sessions;
        SignInThrottle::Rules signIns;
        // The address of a proxy in front (the TLS front): its requests are taken to come from
        // the last address it appended to X-Forwarded-For. Empty: the peer is the client.
        std::string trustedProxy;
        // A postgresql:// address shared with other server processes; empty: SQLite in dataDir.
        std::string database;
        // Scores that come with a replay are posted once a verifier played it to the same score:
        // `verifier` is the game's executable run as `replay verify` (empty: none, and such
        // scores wait), `verifyJobs` of them at once, each stopped after `verifyTimeout`.
        std::string verifier;
        int verifyJobs = 2;
        std::chrono::milliseconds verifyTimeout{60'000};
    };

    // The largest cloud file taken or given: the game's download limit.
    static constexpr std::size_t MAX_CLOUD_FILE = std::size_t{1} << 20;
    // Every other request body (sign-in, a score, a step count).
    static constexpr std::size_t MAX_SMALL_BODY = 4096;
    static constexpr std::size_t MAX_NAME = 64;

    // Opens (or creates) the database; throws std::runtime_error when the folder is unusable.
    explicit ServicesServer(Options options);
    ~ServicesServer();

    // Binds to `host` and `port` (0 picks a free port); returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when the server could not run.
    bool run();
    // From any thread.
    void stop();
    // Waits until every submitted replay has been checked.
    void drainReplayChecks();

    // Where the accounts and saves are kept, for a log line (never a password).
    std::string storage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace server
