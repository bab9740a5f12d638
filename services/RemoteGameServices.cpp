/*
 * Signs the player in to the services server and reports or loads achievements and scores there.
 * Credentials come from a file in the data folder; a successful sign-in puts the session token and
 * account in memory, and the other requests carry that token. Reports sent without a token are
 * dropped and loads answer none at once. Unlocks and scores are sent without waiting for an
 * answer, while sign-in and loads pass theirs to a callback unless this object has gone by then.
 */
#include "services/RemoteGameServices.h"

#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/net/ServicesContract.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/RemoteAnswers.h"
#include "services/ServicesHttp.h"

namespace Vk {

namespace {
using json = nlohmann::json;
namespace api = engine::net::services;

// Read back only when both texts are non-empty, so code that holds a value from readCredentials()
// need not check them again.
struct Credentials {
    std::string account, password;
    bool signedOut = false; // the player signed out: no silent sign-in until they sign in again
};

std::string randomHex(int bytes)
{
    std::random_device device; // the system's generator: /dev/urandom here
    std::string out;
    static constexpr char DIGITS[] = "0123456789abcdef";
    for (int i = 0; i < bytes; ++i) {
        // Each pass keeps the low 8 bits and writes them as two digits: 0xA7 gives "a7". The text
        // is therefore twice as long as the byte count.
        const unsigned v = device() & 0xFF;
        out += DIGITS[v >> 4];
        out += DIGITS[v & 15];
    }
    return out;
}

std::optional<Credentials> readCredentials()
{
    Credentials c;
    json file;
    if (auto text = engine::Files::readText(RemoteGameServices::accountFilePath(), engine::ReadLimit::PROFILE))
        file = json::parse(*text, nullptr, false);
    // A missing file leaves null and malformed text leaves a discarded value; both become an empty
    // object, so the lookups below simply find nothing.
    if (!file.is_object())
        file = json::object();
    c.signedOut = file.contains("signedOut") && file["signedOut"].is_boolean() && file["signedOut"].get<bool>();
    const auto a = file.find("account"), p = file.find("password");
    // An incomplete file counts as no account at all, and its signed-out mark goes with it. The
    // next interactive sign-in then makes a new account and writes over the file.
    if (a == file.end() || p == file.end() || !a->is_string() || !p->is_string())
        return std::nullopt;
    c.account = a->get<std::string>();
    c.password = p->get<std::string>();
    if (c.account.empty() || c.password.empty())
        return std::nullopt;
    return c;
}

void writeCredentials(const Credentials& c)
{
    const json file{{"account", c.account}, {"password", c.password}, {"signedOut", c.signedOut}};
    const std::string path = RemoteGameServices::accountFilePath();
    // On a first sign-in the folder may not exist yet, so it is made before the file is written.
    engine::Files::makeDirectories(std::filesystem::path(path).parent_path().string());
    engine::Files::writeAtomic(path, file.dump());
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
}

int totalSteps(const std::string& id)
{
    for (const auto& a : achievementCatalog())
        if (a.id == id)
            return a.totalSteps;
    // An id outside the catalog gives the same 0 as an achievement without steps, so callers must
    // test for a total above 0.
    return 0;
}

} // namespace

RemoteGameServices::RemoteGameServices(std::string address)
    : _address(std::move(address)), _alive(std::make_shared<bool>(true))
{
    while (!_address.empty() && _address.back() == '/')
        _address.pop_back();
}

RemoteGameServices::~RemoteGameServices() { *_alive = false; }

std::string RemoteGameServices::accountFilePath()
{
    return engine::Application::persistentDataPath() + "/services/remote-account.json";
}

void RemoteGameServices::signIn(bool interactive, std::function<void(std::optional<PlayerAccount>)> done)
{
    auto creds = readCredentials();
    // A silent attempt never creates an account and respects an earlier sign-out. It answers
    // inside this call, before signIn returns.
    if (!interactive && (!creds || creds->signedOut)) {
        done(std::nullopt);
        return;
    }
    // Saved before the request goes out, so if the answer is lost the next attempt sends the same
    // name and password. The name ends in 8 hex digits and the password has 32.
    if (!creds) {
        creds = Credentials{"player-" + randomHex(4), randomHex(16), false};
        writeCredentials(*creds);
    }
    // The mark is lifted before the server answers, so later silent attempts are allowed even if
    // this one fails.
    if (creds->signedOut) {
        creds->signedOut = false;
        writeCredentials(*creds);
    }
    engine::HttpRequest req;
    req.method = "POST";
    req.url = _address + api::SIGN_IN;
    req.headers = {{"Content-Type", "application/json"}};
    req.body = json(api::SignInRequest{creds->account, creds->password}).dump();
    ServicesHttp::send(std::move(req), [this, alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        auto in = r.status == 200 ? RemoteAnswers::signIn(r.body) : std::nullopt;
        // A failure leaves any token and account from an earlier sign-in in place.
        if (!in) {
            if (!r.certificateRefused) // said once already
                engine::Log::warn("game services: sign-in failed (",
                                  r.status == 0 ? r.error : "HTTP " + std::to_string(r.status), ")");
            done(std::nullopt);
            return;
        }
        // The token and the account are set in the same step, and signOut() clears both, so they
        // describe the same session.
        _token = std::move(in->token);
        _account = std::move(in->account);
        done(_account);
    });
}

void RemoteGameServices::signOut()
{
    // The request must be built before the token is cleared below, since its header carries it.
    // The answer is ignored: the player is signed out here whether or not the server hears of it.
    if (!_token.empty()) {
        engine::HttpRequest req;
        req.method = "POST";
        req.url = _address + api::SIGN_OUT;
        req.headers = {{api::AUTHORIZATION, api::bearer(_token)}};
        ServicesHttp::send(std::move(req), [](engine::HttpResponse) {});
    }
    _token.clear();
    _account.reset();
    // The name and password stay in the file and only the mark changes, so the next interactive
    // sign-in returns to the same account.
    if (auto creds = readCredentials()) {
        creds->signedOut = true;
        writeCredentials(*creds);
    }
}

void RemoteGameServices::post(const std::string& path, std::string body)
{
    if (_token.empty())
        return; // signed out: dropped, the next trigger reports again
    engine::HttpRequest req;
    req.method = "POST";
    req.url = _address + path;
    req.headers = {{api::AUTHORIZATION, api::bearer(_token)}, {"Content-Type", "application/json"}};
    req.body = std::move(body);
    // The empty completion captures nothing, so it may run after this object is gone. A failed
    // report is neither retried nor logged.
    ServicesHttp::send(std::move(req), [](engine::HttpResponse) {});
}

void RemoteGameServices::unlockAchievement(const std::string& id) { post(api::achievementUnlock(id), "{}"); }

void RemoteGameServices::setStepsAtLeast(const std::string& id, int steps)
{
    if (steps <= 0)
        return;
    post(api::achievementSteps(id), json(api::StepsRequest{steps}).dump());
    // Reaching the catalog total also sends the unlock. For a total of 1000, 999 steps send one
    // request and 1000 send two.
    const int total = totalSteps(id);
    if (total > 0 && steps >= total)
        unlockAchievement(id);
}

void RemoteGameServices::submitScore(const std::string& boardId, std::int64_t score)
{
    post(api::leaderboardScores(boardId), json(api::ScoreRequest{score}).dump());
}

void RemoteGameServices::loadAchievements(std::function<void(std::optional<std::vector<AchievementState>>)> done)
{
    // The answer comes before this call returns, so the caller must have its own state ready by
    // then.
    if (_token.empty()) {
        done(std::nullopt);
        return;
    }
    engine::HttpRequest req;
    req.url = _address + api::ACHIEVEMENTS;
    req.headers = {{api::AUTHORIZATION, api::bearer(_token)}};
    ServicesHttp::send(std::move(req), [alive = _alive, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        auto out = r.status == 200 ? RemoteAnswers::achievements(r.body) : std::nullopt;
        if (out)
            for (AchievementState& s : *out) {
                // An entry listed as locked counts as unlocked once its steps reach the catalog
                // total, such as 1000 of 1000. The test for a total above 0 matters: without it,
                // entries without steps would all pass, as 0 >= 0. An entry already unlocked is
                // never locked again.
                const int total = totalSteps(s.id);
                if (total > 0 && s.steps >= total)
                    s.unlocked = true;
            }
        done(std::move(out));
    });
}

void RemoteGameServices::loadLeaderboard(const std::string& boardId, int topCount,
                                         std::function<void(std::optional<LeaderboardPage>)> done)
{
    if (_token.empty()) {
        done(std::nullopt);
        return;
    }
    engine::HttpRequest req;
    req.url = _address + api::leaderboardPage(boardId, topCount);
    req.headers = {{api::AUTHORIZATION, api::bearer(_token)}};
    // The board id is copied because the caller's string may be gone when the answer arrives; the
    // page is labelled with it.
    ServicesHttp::send(std::move(req), [alive = _alive, boardId, done = std::move(done)](engine::HttpResponse r) {
        if (!*alive)
            return;
        done(r.status == 200 ? RemoteAnswers::leaderboard(boardId, r.body) : std::nullopt);
    });
}

} // namespace Vk
