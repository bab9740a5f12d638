#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vk {

// The player as the game services know them.
struct PlayerAccount {
    std::string id;   // stable for the account
    std::string name; // shown on leaderboards
};

struct AchievementState {
    std::string id;
    bool unlocked = false;
    int steps = 0;        // incremental achievements: steps reached so far; others 0
    std::int64_t unlockedAt = 0; // seconds since 1970, 0 while locked
};

struct LeaderboardRow {
    int rank = 0; // from 1; equal scores share a rank
    std::string playerId;
    std::string name;
    std::int64_t score = 0;
};

struct LeaderboardPage {
    std::string boardId;
    std::vector<LeaderboardRow> top;     // best first, at most the count asked for
    std::optional<LeaderboardRow> player; // the signed-in player's own row, when they have a score
    int entries = 0;                      // players with a score on the board
};

// What the game relies on from a game-services platform: an account to sign in to, achievements
// (plain and incremental) and leaderboards that keep each player's best score. Answers come on the
// main thread, possibly before the call returns. Reports are fire and forget: a provider that
// cannot deliver one (signed out, offline) drops it, and the next trigger reports again.
class GameServicesProvider {
public:
    virtual ~GameServicesProvider() = default;

    // `interactive` false is the silent sign-in at start-up: it succeeds only for an account that
    // signed in before and did not sign out. None on failure.
    virtual void signIn(bool interactive, std::function<void(std::optional<PlayerAccount>)> done) = 0;
    virtual void signOut() = 0;
    virtual std::optional<PlayerAccount> account() const = 0;
    // A one-time code the cloud store accepts to sign the same player in; empty when signed out.
    virtual std::string serverAuthCode() = 0;

    virtual void unlockAchievement(const std::string& id) = 0;
    // Raises the steps to `steps` when below; the achievement unlocks at its total.
    virtual void setStepsAtLeast(const std::string& id, int steps) = 0;
    // The signed-in player's achievements (only those with progress); none when it cannot tell.
    virtual void loadAchievements(std::function<void(std::optional<std::vector<AchievementState>>)> done) = 0;

    // Keeps the better of `score` and the player's best.
    virtual void submitScore(const std::string& boardId, std::int64_t score) = 0;
    virtual void loadLeaderboard(const std::string& boardId, int topCount,
                                 std::function<void(std::optional<LeaderboardPage>)> done) = 0;
};

// The game's achievements: the id setting and, for incremental ones, the steps to unlock.
struct AchievementInfo {
    std::string id;
    int totalSteps = 0; // 0: unlocked in one go
};
// In the order the game shows them: stars 10/50/100/1000, challenge 100, online wins
// 1/10/100/1000 (incremental), first two-player game.
std::vector<AchievementInfo> achievementCatalog();
// Star total, challenge best, gold, online wins.
std::vector<std::string> leaderboardIds();

} // namespace Vk
