/*
 * Keeps one player's save file on the services server. Sign-in must succeed first: it sends the
 * session token to the server and gets the player id back, and the two together give the file's
 * address and the header for download and upload. Called without a sign-in, those two answer
 * FAILED and send nothing. Completions share a flag cleared by the destructor, after which the
 * callers' callbacks are dropped.
 */
#include "services/RemoteCloudStore.h"

#include "engine/net/ServicesContract.h"
#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/RemoteAnswers.h"
#include "services/ServicesHttp.h"

namespace Vk {

namespace {
namespace api = engine::net::services;

// Status 0 means no HTTP answer came, so the transport's error text is used; a 503 reads "HTTP
// 503".
std::string describe(const engine::HttpResponse& r)
{
    return r.status == 0 ? r.error : "HTTP " + std::to_string(r.status);
}
} // namespace

RemoteCloudStore::RemoteCloudStore(std::string address) : _address(std::move(address)), _alive(std::make_shared<bool>(true))
{
    while (!_address.empty() && _address.back() == '/')
        _address.pop_back();
}

RemoteCloudStore::~RemoteCloudStore() { *_alive = false; }

std::string RemoteCloudStore::fileUrl() const { return _address + api::cloudFile(_user); }

void RemoteCloudStore::signIn(const std::string& authCode, std::function<void(std::optional<std::string>)> done)
{
    // The old session is forgotten before anything is sent, so the store counts as signed out
    // while the request runs and after a failure.
    _token.clear();
    _user.clear();
    // The code goes into a request header, so its form is checked first. The refusal is posted to
    // the main-thread queue instead of being called from here.
    if (!api::isToken(authCode)) {
        engine::MainThreadQueue::post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    engine::HttpRequest req;
    req.url = _address + api::ME;
    req.headers = {{api::AUTHORIZATION, api::bearer(authCode)}};
    ServicesHttp::send(std::move(req), [this, alive = _alive, authCode, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        auto player = r.status == 200 ? RemoteAnswers::player(r.body) : std::nullopt;
        if (!player) {
            done(std::nullopt);
            return;
        }
        // Stored only once the server has accepted the token, and always together with the user.
        // That is why isSignedIn() can look at the user alone.
        _token = authCode;
        _user = *player;
        done(player);
    });
}

void RemoteCloudStore::download(std::size_t limit, std::function<void(CloudAnswer)> done)
{
    if (!isSignedIn()) {
        engine::MainThreadQueue::post([done = std::move(done)] { done({CloudAnswer::FAILED, {}, "not signed in"}); });
        return;
    }
    engine::HttpRequest req;
    req.url = fileUrl();
    req.headers = {{api::AUTHORIZATION, api::bearer(_token)}};
    // The caller sets the largest body it is willing to take.
    req.maxResponseBytes = limit;
    ServicesHttp::send(std::move(req), [alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        // A 404 is kept apart from failure so the caller can tell a player with no saved file from
        // a server that did not deliver it.
        if (r.status == 200)
            done({CloudAnswer::OK, std::move(r.body), {}});
        else if (r.status == 404)
            done({CloudAnswer::NOT_FOUND, {}, {}});
        else
            done({CloudAnswer::FAILED, {}, describe(r)});
    });
}

void RemoteCloudStore::upload(std::string data, std::function<void(CloudAnswer)> done)
{
    if (!isSignedIn()) {
        engine::MainThreadQueue::post([done = std::move(done)] { done({CloudAnswer::FAILED, {}, "not signed in"}); });
        return;
    }
    engine::HttpRequest req;
    req.method = "PUT";
    req.url = fileUrl();
    req.headers = {{api::AUTHORIZATION, api::bearer(_token)}, {"Content-Type", "application/json"}};
    req.body = std::move(data);
    // Only the status of this answer is used, so a small limit on its body is enough.
    req.maxResponseBytes = 4096;
    ServicesHttp::send(std::move(req), [alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        if (r.ok())
            done({CloudAnswer::OK, {}, {}});
        else
            done({CloudAnswer::FAILED, {}, describe(r)});
    });
}

} // namespace Vk
