#include "services/GameServicesManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Log.h"
#include "services/Adapter.h"
#include "services/Providers.h"
#include "services/ServiceEvents.h"

namespace Vk {
namespace {
struct Views {
    std::function<void()> achievements, leaderboards;
};
Views& views()
{
    static Views v;
    return v;
}
} // namespace

GameServicesManager& GameServicesManager::Instance() { return engine::singleton<GameServicesManager>(); }

void GameServicesManager::setViews(std::function<void()> achievements, std::function<void()> leaderboards)
{
    views() = {std::move(achievements), std::move(leaderboards)};
}

namespace {
// The facade goes with the world between tests; the installer runs on every new one.
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    using Vk::GameServicesManager;
    using S = SentMessage;
    a.setHandler(MESSAGE::SIGNIN, S::PLAIN, [](const S&) { GameServicesManager::Instance().SignIn(0); });
    a.setHandler(MESSAGE::SIGNIN, S::INT, [](const S& m) { GameServicesManager::Instance().SignIn(m.intData); });
    a.setHandler(MESSAGE::SIGNIN, S::INT_BYTES, [](const S& m) { GameServicesManager::Instance().SignIn(m.intData, &m.bytes); });
    a.setHandler(MESSAGE::SIGNOUT, S::PLAIN, [](const S&) { GameServicesManager::Instance().SignOut(); });
    a.setHandler(MESSAGE::SHOW_ACHIEVEMENTS, S::PLAIN, [](const S&) { GameServicesManager::Instance().showAchievements(); });
    a.setHandler(MESSAGE::SHOW_LEADERBOARDS, S::PLAIN, [](const S&) { GameServicesManager::Instance().showLeaderboards(); });
    a.setHandler(MESSAGE::ACHI_UNLOCK, S::STRING, [](const S& m) { GameServicesManager::Instance().unlockAchievement(m.strData); });
    a.setHandler(MESSAGE::ACHI_STEP, S::STRING_INT,
                 [](const S& m) { GameServicesManager::Instance().setStepAchievement(m.strData, m.intData); });
    a.setHandler(MESSAGE::LEADER_UPLOAD, S::STRING_INT,
                 [](const S& m) { GameServicesManager::Instance().reportLeaderboard(m.strData, m.intData); });
});
} // namespace

void GameServicesManager::initGameServices()
{
    if (_initialized)
        return;
    _initialized = true;
    SignInSilently();
}

void GameServicesManager::SignInSilently()
{
    engine::Ref<GameServicesManager> self(this);
    Providers::gameServices().signIn(false, [self](std::optional<PlayerAccount> account) {
        if (GameServicesManager* m = self.get())
            m->onAuthenticated(account.has_value());
    });
}

void GameServicesManager::SignIn(int signInWith, const std::vector<std::uint8_t>* myData)
{
    _signInWith = signInWith;
    if (myData)
        _myData = *myData;
    engine::Ref<GameServicesManager> self(this);
    Providers::gameServices().signIn(true, [self](std::optional<PlayerAccount> account) {
        if (GameServicesManager* m = self.get())
            m->onAuthenticated(account.has_value());
    });
}

void GameServicesManager::onAuthenticated(bool success)
{
    if (!success) {
        _isConnect = false;
        deliverEvent(MESSAGE::SIGNOUT);
        return;
    }
    _isConnect = true;
    deliverEvent(MESSAGE::SIGNIN);
    signedIn.invoke(Providers::gameServices().serverAuthCode());
    Adapter& a = Adapter::Instance();
    switch (static_cast<MESSAGE>(_signInWith)) {
    case MESSAGE::MULTIPLAY: a.send(MESSAGE::MULTIPLAY, _myData); break;
    case MESSAGE::SHOW_ACHIEVEMENTS: a.send(MESSAGE::SHOW_ACHIEVEMENTS); break;
    case MESSAGE::SHOW_LEADERBOARDS: a.send(MESSAGE::SHOW_LEADERBOARDS); break;
    default: break;
    }
}

void GameServicesManager::SignOut()
{
    Providers::gameServices().signOut();
    _isConnect = false;
    deliverEvent(MESSAGE::SIGNOUT);
}

void GameServicesManager::showAchievements()
{
    if (views().achievements)
        views().achievements();
    else
        engine::Log::warn("game services: no achievements view in this build");
}

void GameServicesManager::showLeaderboards()
{
    if (views().leaderboards)
        views().leaderboards();
    else
        engine::Log::warn("game services: no leaderboards view in this build");
}

void GameServicesManager::unlockAchievement(const std::string& achiId) { Providers::gameServices().unlockAchievement(achiId); }

void GameServicesManager::setStepAchievement(const std::string& achiId, int step)
{
    if (step <= 0)
        return;
    Providers::gameServices().setStepsAtLeast(achiId, step);
}

void GameServicesManager::reportLeaderboard(const std::string& leaderId, int data)
{
    Providers::gameServices().submitScore(leaderId, data);
}

} // namespace Vk
