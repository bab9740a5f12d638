// With no relay address configured, the game's relay client gets a relay of the game's own,
// started in this process on a loopback port the first time it is needed.
#include "online/RelayClient.h"
#include "relay/LocalRelay.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    RelayClient::setLocalRelayStarter([] { return relay::LocalRelay::address(); });
    return true;
}();
} // namespace
