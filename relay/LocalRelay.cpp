#include "relay/LocalRelay.h"

#include <memory>
#include <mutex>

#include "engine/platform/Log.h"
#include "relay/RelayServer.h"

namespace relay {

std::string LocalRelay::address()
{
    // The log outlives the relay, which logs as it stops at exit.
    (void)engine::Log::enabled();
    static std::mutex mutex;
    static std::unique_ptr<RelayServer> server;
    std::lock_guard lock(mutex);
    if (!server) {
        RelayOptions options;
        options.listen = "127.0.0.1:0";
        options.threads = 1;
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
