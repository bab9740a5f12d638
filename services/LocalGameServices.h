#pragma once
#include <string>

#include "services/GameServicesProvider.h"

namespace Vk {

// Game services kept on this machine: accounts, achievements and best scores in one JSON file in
// the data folder ("services/games.json", rewritten whole and atomically on each change). A
// leaderboard ranks every local account together with the house's preset scores (content
// "Services/leaderboards.json", an arcade machine's table to beat).
class LocalGameServices : public GameServicesProvider {
public:
    static std::string filePath();

    void signIn(bool interactive, std::function<void(std::optional<PlayerAccount>)> done) override;
    void signOut() override;
    std::optional<PlayerAccount> account() const override;
    std::string serverAuthCode() override;
    void unlockAchievement(const std::string& id) override;
    void setStepsAtLeast(const std::string& id, int steps) override;
    void loadAchievements(std::function<void(std::optional<std::vector<AchievementState>>)> done) override;
    void submitScore(const std::string& boardId, std::int64_t score) override;
    void loadLeaderboard(const std::string& boardId, int topCount,
                         std::function<void(std::optional<LeaderboardPage>)> done) override;

    // The name a new account takes: the desktop user's login name, else "Player".
    static std::string defaultAccountName();
};

} // namespace Vk
