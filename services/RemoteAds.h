#pragma once
#include <array>
#include <memory>
#include <string>

#include "services/AdProvider.h"

namespace Vk {

// House adverts from the services server: the list "/v1/adverts" (the shape of content
// "Ads/house.json") and each picture "/v1/adverts/<file>". Each load of a placement takes the next
// creative of that placement in turn; an unreachable server or a missing picture fails the load.
class RemoteAds : public AdProvider {
public:
    explicit RemoteAds(std::string address);
    ~RemoteAds() override;
    void load(AdPlacement placement, const std::string& unitId,
              std::function<void(std::optional<AdCreative>)> done) override;

private:
    std::string _address;
    std::array<int, 4> _next{};
    std::shared_ptr<bool> _alive;
};

} // namespace Vk
