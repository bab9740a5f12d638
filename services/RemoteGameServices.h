#pragma once
#include <memory>
#include <optional>
#include <string>

#include "services/GameServicesProvider.h"

namespace Vk {

// Game services of the services server (`lobtoss serve`). The player's account there is a name
// and a password kept in "<data>/services/remote-account.json" (readable by this user only, like
// a key file), made with a random name and password at the first interactive sign-in; no setting
// carries a password. Copying that file signs a second data folder in to the same account. The session token lives in memory
// only; it is the server code the cloud store signs in with.
class RemoteGameServices : public GameServicesProvider {
public:
    explicit RemoteGameServices(std::string address);
    ~RemoteGameServices() override;

    static std::string accountFilePath();

    void signIn(bool interactive, std::function<void(std::optional<PlayerAccount>)> done) override;
    void signOut() override;
    std::optional<PlayerAccount> account() const override { return _account; }
    std::string serverAuthCode() override { return _token; }
    void unlockAchievement(const std::string& id) override;
    void setStepsAtLeast(const std::string& id, int steps) override;
    void loadAchievements(std::function<void(std::optional<std::vector<AchievementState>>)> done) override;
    void submitScore(const std::string& boardId, std::int64_t score) override;
    void loadLeaderboard(const std::string& boardId, int topCount,
                         std::function<void(std::optional<LeaderboardPage>)> done) override;

private:
    void post(const std::string& path, std::string body);

    std::string _address;
    std::string _token;
    std::optional<PlayerAccount> _account;
    std::shared_ptr<bool> _alive;
};

} // namespace Vk
