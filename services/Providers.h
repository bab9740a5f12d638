#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/AdProvider.h"
#include "services/GameServicesProvider.h"
#include "services/PromotionProvider.h"

namespace Vk {

// The providers behind game services, adverts and cross-promotion. With no services address
// configured (setting "SERVICES_ADDRESS", empty by default) the local providers serve: an account,
// achievements and leaderboards in the data folder, house adverts and the promotion document from
// the content folder. With an address, the remote factories installed for it serve instead (a
// missing factory falls back to the local provider, with one log line).
class Providers {
public:
    static GameServicesProvider& gameServices();
    static AdProvider& ads();
    static PromotionProvider& promotion();

    using GameServicesFactory = std::function<std::unique_ptr<GameServicesProvider>(const std::string& address)>;
    using AdFactory = std::function<std::unique_ptr<AdProvider>(const std::string& address)>;
    using PromotionFactory = std::function<std::unique_ptr<PromotionProvider>(const std::string& address)>;
    static void setRemoteFactories(GameServicesFactory gameServices, AdFactory ads, PromotionFactory promotion);

    // The configured services address; empty means local.
    static std::string address();

    // Replaces a provider (tests); null goes back to choosing by the address on next use.
    static void setGameServices(std::unique_ptr<GameServicesProvider> provider);
    static void setAds(std::unique_ptr<AdProvider> provider);
    static void setPromotion(std::unique_ptr<PromotionProvider> provider);
    // Forgets every chosen provider, so the next use chooses again (a new data folder, a new setting).
    static void reset();
};

} // namespace Vk
