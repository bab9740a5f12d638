#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace server {

// The game's services over HTTP: sign-in to an account, the cloud file store (one file per
// player, answered to that player's token only), achievements and leaderboards, the promotion
// document with its images and the house adverts. Storage is ServicesDatabase in `dataDir`;
// the promotion and advert files are served from `dataDir/promotion` and `dataDir/adverts`.
class ServicesServer {
public:
    struct Options {
        std::string dataDir;
        int threads = 16; // one per open connection: a kept-alive client holds its thread
        // The game's content folder: when the data folder has no promotion or advert files yet,
        // the shipped ones (More/, Ads/) are copied in, their addresses pointing at this server.
        std::string contentDir;
        // How players reach this server, written into the promotion document's picture addresses
        // ("{SERVER}" in a stored document); empty: http://HOST:PORT of the bound address.
        std::string publicUrl;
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

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace server
