#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The services server's HTTP contract, shared by the server (server/) and the game's remote
// providers (services/Remote*): the paths, the route patterns the server matches them with, the
// JSON keys and the small bodies both sides write and read. docs/services.md is the guide.
// A path a client builds must match the pattern the server routes it by (ServicesContractTest).
namespace engine::net::services {

// Paths. The ids inside a path are checked by the server's patterns before anything uses them.
inline constexpr const char* HEALTH = "/v1/health";
inline constexpr const char* SIGN_IN = "/v1/signin";
inline constexpr const char* SIGN_OUT = "/v1/signout";
inline constexpr const char* ME = "/v1/me";
inline constexpr const char* ACHIEVEMENTS = "/v1/achievements";
inline constexpr const char* PROMOTION = "/v1/promotion";
inline constexpr const char* ADVERTS = "/v1/adverts";

// The player's cloud file; only that player's token opens it.
std::string cloudFile(std::string_view player);
std::string achievementUnlock(std::string_view achievement);
std::string achievementSteps(std::string_view achievement);
std::string leaderboardScores(std::string_view board);
// A score that comes with its replay: POST the .lobreplay bytes with ?score=N; GET lists the
// caller's submissions to the board. The board of stage level N is stageBoard(N).
std::string leaderboardReplays(std::string_view board, std::int64_t score);
std::string stageBoard(int level);
// The best `limit` rows of a board (LIMIT_MIN..LIMIT_MAX).
std::string leaderboardPage(std::string_view board, int limit);
// A picture of the promotion document or of the adverts list, by file name.
std::string promotionPicture(std::string_view file);
std::string advertPicture(std::string_view file);

// The server's patterns for the paths above (std::regex syntax, as cpp-httplib matches them):
// a player is 1 to 18 digits, an achievement or board 1 to 64 of A-Z a-z 0-9 _ -, a picture such
// a name with .png or .webp.
inline constexpr const char* CLOUD_FILE_ROUTE = R"(/v1/user/(\d{1,18})/userInfo\.json)";
inline constexpr const char* ACHIEVEMENT_UNLOCK_ROUTE = R"(/v1/achievements/([A-Za-z0-9_-]{1,64})/unlock)";
inline constexpr const char* ACHIEVEMENT_STEPS_ROUTE = R"(/v1/achievements/([A-Za-z0-9_-]{1,64})/steps)";
inline constexpr const char* LEADERBOARD_ROUTE = R"(/v1/leaderboards/([A-Za-z0-9_-]{1,64}))";
inline constexpr const char* LEADERBOARD_SCORES_ROUTE = R"(/v1/leaderboards/([A-Za-z0-9_-]{1,64})/scores)";
inline constexpr const char* LEADERBOARD_REPLAYS_ROUTE = R"(/v1/leaderboards/([A-Za-z0-9_-]{1,64})/replays)";
inline constexpr const char* PROMOTION_PICTURE_ROUTE = R"(/v1/promotion/([A-Za-z0-9_-]{1,64}\.(png|webp)))";
inline constexpr const char* ADVERT_PICTURE_ROUTE = R"(/v1/adverts/([A-Za-z0-9_-]{1,64}\.(png|webp)))";

// The leaderboard page's query: ?limit=N.
inline constexpr const char* LIMIT = "limit";
inline constexpr int LIMIT_MIN = 1;
inline constexpr int LIMIT_MAX = 100;
inline constexpr int LIMIT_DEFAULT = 10;

// Every request but sign-in, the health check, the promotion and the adverts carries
// "Authorization: Bearer <token>"; a token is 64 hexadecimal digits.
inline constexpr const char* AUTHORIZATION = "Authorization";
inline constexpr std::string_view BEARER = "Bearer ";
inline constexpr std::size_t TOKEN_DIGITS = 64;
bool isToken(std::string_view text);
std::string bearer(std::string_view token);

// JSON keys of the bodies below and of the adverts list (the shape of content Ads/house.json).
namespace key {
inline constexpr const char* ACCOUNT = "account";
inline constexpr const char* PASSWORD = "password";
inline constexpr const char* TOKEN = "token";
inline constexpr const char* PLAYER = "player";
inline constexpr const char* NAME = "name";
inline constexpr const char* CREATED = "created";
inline constexpr const char* ERROR = "error";
inline constexpr const char* OK = "ok";
inline constexpr const char* ACHIEVEMENTS = "achievements";
inline constexpr const char* ID = "id";
inline constexpr const char* STEPS = "steps";
inline constexpr const char* UNLOCKED = "unlocked";
inline constexpr const char* UNLOCKED_AT = "unlocked_at";
inline constexpr const char* SCORE = "score";
inline constexpr const char* RANK = "rank";
inline constexpr const char* TOP = "top";
inline constexpr const char* MINE = "mine";
inline constexpr const char* ENTRIES = "entries";
inline constexpr const char* CREATIVES = "creatives";
inline constexpr const char* PLACEMENT = "placement";
inline constexpr const char* HEADLINE = "headline";
inline constexpr const char* PACKAGE = "package";
inline constexpr const char* SECONDS = "seconds";
inline constexpr const char* IMAGE = "image";
// Replay submissions: {"id", "state", "reason"}; a board page's "checking" counts the caller's
// not yet posted; the list's "refused" counts the caller's refused ones.
inline constexpr const char* STATE = "state";
inline constexpr const char* REASON = "reason";
inline constexpr const char* CHECKING = "checking";
inline constexpr const char* REFUSED = "refused";
inline constexpr const char* SUBMISSIONS = "submissions";
} // namespace key

// POST SIGN_IN. Read by the server with a missing or non-text field as "".
struct SignInRequest {
    std::string account;
    std::string password;
};
// Its answer; also GET ME's ({player, name} only).
struct SignInAnswer {
    std::string token;
    std::string player; // the account id in decimal
    std::string name;
    bool created = false;
};
struct MeAnswer {
    std::string player;
    std::string name;
};

// POST achievementSteps(id) {"steps"} and POST leaderboardScores(board) {"score"}. The readers
// give none for a missing value or one that is not a whole number; ranges are the server's.
struct StepsRequest {
    std::int64_t steps = 0;
};
struct ScoreRequest {
    std::int64_t score = 0;
};

// GET ACHIEVEMENTS: {"achievements": [row...]}.
struct AchievementRow {
    std::string id;
    int steps = 0;
    bool unlocked = false;
    std::int64_t unlockedAt = 0; // seconds since 1970; 0 while locked
};
// GET leaderboardPage: {"top": [row...], "mine": row or null, "entries"}.
struct BoardRow {
    int rank = 0;
    std::string id; // the account id in decimal
    std::string player;
    std::int64_t score = 0;
};

void to_json(nlohmann::json& j, const SignInRequest& v);
void to_json(nlohmann::json& j, const SignInAnswer& v);
void to_json(nlohmann::json& j, const MeAnswer& v);
void to_json(nlohmann::json& j, const StepsRequest& v);
void to_json(nlohmann::json& j, const ScoreRequest& v);
void to_json(nlohmann::json& j, const AchievementRow& v);
void to_json(nlohmann::json& j, const BoardRow& v);

// Request bodies as the server reads them; `body` is a JSON object.
SignInRequest readSignIn(const nlohmann::json& body);
std::optional<StepsRequest> readSteps(const nlohmann::json& body);
std::optional<ScoreRequest> readScore(const nlohmann::json& body);

} // namespace engine::net::services
