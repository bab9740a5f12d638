// With a services address configured, the game services, adverts and promotion come from the
// services server.
#include <memory>

#include "services/Providers.h"
#include "services/RemoteAds.h"
#include "services/RemoteGameServices.h"
#include "services/RemotePromotion.h"

namespace {
[[maybe_unused]] const bool remote = [] {
    Vk::Providers::setRemoteFactories(
        [](const std::string& address) { return std::make_unique<Vk::RemoteGameServices>(address); },
        [](const std::string& address) { return std::make_unique<Vk::RemoteAds>(address); },
        [](const std::string&) { return std::make_unique<Vk::RemotePromotion>(); });
    return true;
}();
} // namespace
