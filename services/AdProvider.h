#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Files.h"

namespace Vk {

enum class AdPlacement { BANNER = 0, MIDDLE = 1, INTERSTITIAL = 2, REWARDED = 3 };
const char* placementName(AdPlacement placement); // "banner", "middle", "interstitial", "rewarded"

// One advert as the game draws it: a picture in the placement's shape and what it is about.
struct AdCreative {
    std::string id;
    AdPlacement placement = AdPlacement::BANNER;
    engine::Bytes image;     // PNG or WebP; banner 720 x 112, middle 600 x 500, full-screen 720 x 1280
    std::string headline;    // drawn under the picture of a full-screen advert; may be empty
    int headlineTextId = 0;  // a localised headline (house adverts), used before `headline`
    std::string package;     // store identifier the advert leads to; empty for none
    float seconds = 0.0f;    // rewarded video: how long it plays before the reward is earned
};

// Where adverts come from. `load` answers on the main thread (possibly before it returns) with a
// creative for the placement, or none when there is nothing to show (a failed load).
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void load(AdPlacement placement, const std::string& unitId,
                      std::function<void(std::optional<AdCreative>)> done) = 0;
    // Extra wait the manager adds before an answer counts as loaded, in real seconds: the house
    // provider answers at once, and a load that is never slow hides bugs in code waiting for it.
    virtual float loadDelay() const { return 0.0f; }
};

} // namespace Vk
