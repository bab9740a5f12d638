#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/AdProvider.h"
#include "services/GameServicesProvider.h"

namespace Vk {

// The services server's JSON answers (engine/net/ServicesContract.h) as the remote providers read
// them. The bytes come from the network, so any bytes read to an answer or to none: a field of the
// wrong type or out of range counts as missing, never as an error thrown into the frame.
namespace RemoteAnswers {

struct SignedIn {
    std::string token;
    PlayerAccount account;
};
// POST /v1/signin: {"token", "player", "name"}; the name may be missing.
std::optional<SignedIn> signIn(std::string_view body);

// GET /v1/me: the player's id, digits only (it goes into the cloud file's address).
std::optional<std::string> player(std::string_view body);

// GET /v1/achievements: entries without a text id are skipped.
std::optional<std::vector<AchievementState>> achievements(std::string_view body);

// GET /v1/leaderboards/<board>: rows without a rank from 1 or a whole score are skipped.
std::optional<LeaderboardPage> leaderboard(const std::string& boardId, std::string_view body);

// GET /v1/adverts: the placement's creatives that have an id and a picture the server serves,
// with that picture's file name.
struct Advert {
    AdCreative creative;
    std::string picture;
};
std::vector<Advert> adverts(AdPlacement placement, std::string_view body);

} // namespace RemoteAnswers
} // namespace Vk
