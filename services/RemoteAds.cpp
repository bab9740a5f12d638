#include "services/RemoteAds.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/Http.h"

namespace Vk {

namespace {
using json = nlohmann::json;

// The picture's file name, when it is one the server serves ("Ads/banner_x.png" -> "banner_x.png").
std::string pictureName(const std::string& image)
{
    std::string name = image.substr(image.find_last_of('/') + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot > 64)
        return {};
    const std::string ext = name.substr(dot);
    const bool plain = std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                                   [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
    return plain && (ext == ".png" || ext == ".webp") ? name : std::string();
}
} // namespace

RemoteAds::RemoteAds(std::string address) : _address(std::move(address)), _alive(std::make_shared<bool>(true))
{
    while (!_address.empty() && _address.back() == '/')
        _address.pop_back();
}

RemoteAds::~RemoteAds() { *_alive = false; }

void RemoteAds::load(AdPlacement placement, const std::string& /*unitId*/,
                     std::function<void(std::optional<AdCreative>)> done)
{
    engine::HttpRequest list;
    list.url = _address + "/v1/adverts";
    engine::Http::send(std::move(list), [this, alive = _alive, placement, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        json doc = r.status == 200 ? json::parse(r.body, nullptr, false) : json();
        std::vector<AdCreative> mine;
        std::vector<std::string> pictures;
        const json creatives = doc.is_object() && doc.contains("creatives") && doc["creatives"].is_array()
                                   ? doc["creatives"]
                                   : json::array();
        for (const json& c : creatives) {
            if (!c.is_object() || !c.contains("placement") || c["placement"] != placementName(placement))
                continue;
            AdCreative ad;
            ad.placement = placement;
            if (c.contains("id") && c["id"].is_string())
                ad.id = c["id"].get<std::string>();
            if (c.contains("headline") && c["headline"].is_number_integer())
                ad.headlineTextId = c["headline"].get<int>();
            else if (c.contains("headline") && c["headline"].is_string())
                ad.headline = c["headline"].get<std::string>();
            if (c.contains("package") && c["package"].is_string())
                ad.package = c["package"].get<std::string>();
            if (c.contains("seconds") && c["seconds"].is_number())
                ad.seconds = c["seconds"].get<float>();
            const std::string picture =
                c.contains("image") && c["image"].is_string() ? pictureName(c["image"].get<std::string>()) : "";
            if (ad.id.empty() || picture.empty())
                continue;
            mine.push_back(std::move(ad));
            pictures.push_back(picture);
        }
        if (mine.empty()) {
            done(std::nullopt);
            return;
        }
        int& next = _next[static_cast<int>(placement)];
        const std::size_t at = static_cast<std::size_t>(next) % mine.size();
        next = static_cast<int>((at + 1) % mine.size());
        engine::HttpRequest image;
        image.url = _address + "/v1/adverts/" + pictures[at];
        image.maxResponseBytes = engine::ReadLimit::ASSET;
        engine::Http::send(std::move(image), [alive, ad = mine[at], done](engine::HttpResponse picture) mutable {
            if (!*alive)
                return;
            if (picture.status != 200 || picture.body.empty()) {
                done(std::nullopt);
                return;
            }
            ad.image.assign(picture.body.begin(), picture.body.end());
            done(std::move(ad));
        });
    });
}

} // namespace Vk
