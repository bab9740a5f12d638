#include "relay/LocalRelay.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/Log.h"
#include "relay/RelayServer.h"

namespace relay {

namespace {
// The windows and tests of one machine, well inside any open-file limit the game runs under.
constexpr std::size_t LINKS = 256;
} // namespace

std::string LocalRelay::address(bool shared)
{
    // The log outlives the relay, which logs as it stops at exit.
    (void)engine::Log::enabled();
    static std::mutex mutex;
    static std::unique_ptr<RelayServer> server;
    std::lock_guard lock(mutex);
    if (!server && shared) {
        // A window shares its relay with the other windows of this machine, so two copies of the
        // game meet: the first one to look serves it on the known port, the others find it there.
        RelayOptions options;
        options.listen = "127.0.0.1:" + std::to_string(SHARED_PORT);
        options.threads = 1;
        options.limits.maxConnections = LINKS;
        auto s = std::make_unique<RelayServer>(options);
        if (!s->start(nullptr))
            return options.listen;
        server = std::move(s);
    }
    if (!server) {
        RelayOptions options;
        options.listen = "127.0.0.1:0";
        options.threads = 1;
        options.limits.maxConnections = LINKS;
        auto s = std::make_unique<RelayServer>(options);
        std::string error;
        if (!s->start(&error)) {
            engine::Log::warn("relay: the in-process relay did not start: ", error);
            return {};
        }
        server = std::move(s);
    }
    return server->address();
}

} // namespace relay
