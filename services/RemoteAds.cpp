/*
 * Fetches a house advert in two requests: first the list, then the picture of the creative whose
 * turn it is. The turn is kept per placement and moves on when a creative is picked, even if its
 * picture then fails. Both completions check a shared flag that the destructor clears, so after
 * destruction the callback is not called at all.
 */
#include "services/RemoteAds.h"

#include "engine/net/ServicesContract.h"
#include "engine/platform/Http.h"
#include "services/RemoteAnswers.h"
#include "services/ServicesHttp.h"

namespace Vk {

namespace api = engine::net::services;

RemoteAds::RemoteAds(std::string address) : _address(std::move(address)), _alive(std::make_shared<bool>(true))
{
    // Trailing slashes go because the paths appended later bring their own: "host//" becomes
    // "host".
    while (!_address.empty() && _address.back() == '/')
        _address.pop_back();
}

RemoteAds::~RemoteAds() { *_alive = false; }

void RemoteAds::load(AdPlacement placement, const std::string& /*unitId*/,
                     std::function<void(std::optional<AdCreative>)> done)
{
    engine::HttpRequest list;
    list.url = _address + api::ADVERTS;
    ServicesHttp::send(std::move(list), [this, alive = _alive, placement, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        const auto mine = r.status == 200 ? RemoteAnswers::adverts(placement, r.body) : std::vector<RemoteAnswers::Advert>();
        if (mine.empty()) {
            done(std::nullopt);
            return;
        }
        int& next = _next[static_cast<int>(placement)];
        // The modulo keeps the index valid when the list has shrunk. With 3 creatives and a turn
        // of 2, the third is taken and the turn wraps to 0; a turn of 2 in a list of 2 takes the
        // first.
        const std::size_t at = static_cast<std::size_t>(next) % mine.size();
        next = static_cast<int>((at + 1) % mine.size());
        engine::HttpRequest image;
        image.url = _address + api::advertPicture(mine[at].picture);
        image.maxResponseBytes = engine::ReadLimit::ASSET;
        // The creative is copied into this completion, since the parsed list is gone by the time
        // the picture arrives.
        ServicesHttp::send(std::move(image), [alive, ad = mine[at].creative, done](engine::HttpResponse picture) mutable {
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
