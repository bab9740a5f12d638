// With no relay address configured, the game's relay client gets a relay of the game's own,
// started in this process on a loopback port the first time it is needed. A window's is shared
// with the other windows of the machine, so MULTI can be played with two of them; headless runs
// (tests, bots) keep theirs to themselves and never meet a stranger's room.
#include "engine/platform/Application.h"
#include "online/RelayClient.h"
#include "relay/LocalRelay.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    RelayClient::setLocalRelayStarter([] { return relay::LocalRelay::address(!engine::Application::isHeadless()); });
    return true;
}();
} // namespace
