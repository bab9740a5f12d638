/*
 * Serves house adverts by reading the list again on every load, keeping the usable creatives of
 * one placement and handing them out in turn. The answer is given before load returns.
 */
#include "services/LocalAds.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace Vk {

// These words must match the "placement" values in "Ads/house.json", or the creative is passed
// over.
const char* placementName(AdPlacement placement)
{
    switch (placement) {
    case AdPlacement::BANNER: return "banner";
    case AdPlacement::MIDDLE: return "middle";
    case AdPlacement::INTERSTITIAL: return "interstitial";
    case AdPlacement::REWARDED: return "rewarded";
    }
    return "";
}

void LocalAds::load(AdPlacement placement, const std::string& /*unitId*/,
                    std::function<void(std::optional<AdCreative>)> done)
{
    using nlohmann::json;
    std::vector<AdCreative> mine;
    if (auto text = engine::Resources::loadText("Ads/house.json", engine::ReadLimit::TABLE)) {
        // With exceptions off, malformed text gives a discarded value, which is not an object, so
        // the list is empty and the load fails normally.
        json j = json::parse(*text, nullptr, false);
        const json list = j.is_object() ? j.value("creatives", json::array()) : json::array();
        for (const json& c : list) {
            if (!c.is_object() || c.value("placement", std::string()) != placementName(placement))
                continue;
            AdCreative ad;
            ad.id = c.value("id", std::string());
            ad.placement = placement;
            ad.headlineTextId = c.value("headline", 0);
            ad.package = c.value("package", std::string());
            ad.seconds = c.value("seconds", 0.0f);
            auto image = engine::Resources::loadBytes(c.value("image", std::string()));
            if (ad.id.empty() || !image) {
                engine::Log::warn("house adverts: ", ad.id, " has no picture");
                continue;
            }
            ad.image = std::move(*image);
            mine.push_back(std::move(ad));
        }
    }
    if (mine.empty()) {
        done(std::nullopt);
        return;
    }
    // Each placement has its own turn, so loading banners does not advance the rewarded videos.
    int& next = _next[static_cast<int>(placement)];
    // With three creatives the turns run 0, 1, 2, 0. The remainder is taken here too, because the
    // list may have shrunk since the last load.
    AdCreative chosen = mine[static_cast<std::size_t>(next) % mine.size()];
    next = static_cast<int>((static_cast<std::size_t>(next) + 1) % mine.size());
    done(std::move(chosen));
}

} // namespace Vk
