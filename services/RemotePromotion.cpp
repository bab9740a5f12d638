/*
 * Downloads the promotion text and its images from full web addresses given by the caller, with no
 * server address of its own. Another kind of address fails at once, inside the call; otherwise the
 * answer comes from the request's completion, or not at all if this object has been destroyed.
 */
#include "services/RemotePromotion.h"

#include "engine/platform/Http.h"
#include "services/ServicesHttp.h"

namespace Vk {

namespace {
bool isWebAddress(const std::string& a) { return a.starts_with("http://") || a.starts_with("https://"); }
} // namespace

RemotePromotion::RemotePromotion() : _alive(std::make_shared<bool>(true)) {}
RemotePromotion::~RemotePromotion() { *_alive = false; }

void RemotePromotion::fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done)
{
    if (!isWebAddress(address)) {
        done(std::nullopt);
        return;
    }
    engine::HttpRequest req;
    req.url = address;
    // Text gets the table limit, while images below get the asset limit.
    req.maxResponseBytes = engine::ReadLimit::TABLE;
    ServicesHttp::send(std::move(req), [alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        if (*alive)
            done(r.status == 200 ? std::optional(std::move(r.body)) : std::nullopt);
    });
}

void RemotePromotion::fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done)
{
    if (!isWebAddress(address)) {
        done({});
        return;
    }
    engine::HttpRequest req;
    req.url = address;
    req.maxResponseBytes = engine::ReadLimit::ASSET;
    ServicesHttp::send(std::move(req), [alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        // Failure is an empty result, so the caller cannot tell it from a 200 answer with an empty
        // body.
        if (*alive)
            done(r.status == 200 ? engine::Bytes(r.body.begin(), r.body.end()) : engine::Bytes{});
    });
}

} // namespace Vk
