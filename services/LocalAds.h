#pragma once
#include <array>

#include "services/AdProvider.h"

namespace Vk {

// House adverts from the content folder: "Ads/house.json" lists the creatives, each with its
// placement, picture (a content path), headline text id, the store identifier it leads to and,
// for a rewarded video, its length. Each load of a placement takes the next creative of that
// placement in turn; a placement with none fails its loads.
class LocalAds : public AdProvider {
public:
    static constexpr float LOAD_DELAY = 1.0f;

    void load(AdPlacement placement, const std::string& unitId,
              std::function<void(std::optional<AdCreative>)> done) override;
    float loadDelay() const override { return LOAD_DELAY; }

private:
    std::array<int, 4> _next{};
};

} // namespace Vk
