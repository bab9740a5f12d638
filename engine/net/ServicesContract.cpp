/*
 * Builds the request paths and JSON bodies of the services contract and reads bodies back, so that
 * client and server share one spelling of both. Paths are pasted together from fixed pieces and
 * the caller's ids, which go in as given, without percent-encoding. Structs become JSON through
 * the to_json overloads, which nlohmann::json finds by argument type because they share the
 * structs' namespace. The readers go the other way through two lenient lookups that report a bad
 * field by their result instead of throwing. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "engine/net/ServicesContract.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace engine::net::services {

namespace {
using json = nlohmann::json;

std::string join(std::string_view a, std::string_view b, std::string_view c = {})
{
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

std::string text(const json& body, const char* k)
{
    const auto it = body.find(k);
    // The type is tested before get, which would throw on a number or null.
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::int64_t> whole(const json& body, const char* k)
{
    const auto it = body.find(k);
    // A number written as 5.0 is stored as floating point and gives none, as does the text "5".
    if (it == body.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}
} // namespace

std::string cloudFile(std::string_view player) { return join("/v1/user/", player, "/userInfo.json"); }
std::string achievementUnlock(std::string_view achievement) { return join("/v1/achievements/", achievement, "/unlock"); }
std::string achievementSteps(std::string_view achievement) { return join("/v1/achievements/", achievement, "/steps"); }
std::string leaderboardScores(std::string_view board) { return join("/v1/leaderboards/", board, "/scores"); }
std::string leaderboardReplays(std::string_view board, std::int64_t score)
{
    // Board "stage-7" with score 1200 gives "/v1/leaderboards/stage-7/replays?score=1200".
    return join("/v1/leaderboards/", board, "/replays?") + key::SCORE + "=" + std::to_string(score);
}
std::string stageBoard(int level) { return "stage-" + std::to_string(level); }
std::string leaderboardPage(std::string_view board, int limit)
{
    // A limit of 0 is sent as 1 and 500 as 100.
    return join("/v1/leaderboards/", board, "?") + LIMIT + "=" + std::to_string(std::clamp(limit, LIMIT_MIN, LIMIT_MAX));
}
std::string promotionPicture(std::string_view file) { return join("/v1/promotion/", file); }
std::string advertPicture(std::string_view file) { return join("/v1/adverts/", file); }

bool isToken(std::string_view s)
{
    // Taking unsigned char matters: isxdigit is undefined for negative values, which a plain char
    // may hold. Both letter cases pass.
    return s.size() == TOKEN_DIGITS && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string bearer(std::string_view token) { return join(BEARER, token); }

void to_json(json& j, const SignInRequest& v) { j = {{key::ACCOUNT, v.account}, {key::PASSWORD, v.password}}; }
void to_json(json& j, const SignInAnswer& v)
{
    j = {{key::TOKEN, v.token}, {key::PLAYER, v.player}, {key::NAME, v.name}, {key::CREATED, v.created}};
}
void to_json(json& j, const MeAnswer& v) { j = {{key::PLAYER, v.player}, {key::NAME, v.name}}; }
void to_json(json& j, const StepsRequest& v) { j = {{key::STEPS, v.steps}}; }
void to_json(json& j, const ScoreRequest& v) { j = {{key::SCORE, v.score}}; }
void to_json(json& j, const AchievementRow& v)
{
    j = {{key::ID, v.id}, {key::STEPS, v.steps}, {key::UNLOCKED, v.unlocked}, {key::UNLOCKED_AT, v.unlockedAt}};
}
void to_json(json& j, const BoardRow& v)
{
    j = {{key::RANK, v.rank}, {key::ID, v.id}, {key::PLAYER, v.player}, {key::SCORE, v.score}};
}

SignInRequest readSignIn(const json& body) { return {text(body, key::ACCOUNT), text(body, key::PASSWORD)}; }

std::optional<StepsRequest> readSteps(const json& body)
{
    // Tests presence, not value, so 0 steps still yields a request.
    if (auto v = whole(body, key::STEPS))
        return StepsRequest{*v};
    return std::nullopt;
}

std::optional<ScoreRequest> readScore(const json& body)
{
    if (auto v = whole(body, key::SCORE))
        return ScoreRequest{*v};
    return std::nullopt;
}

} // namespace engine::net::services
