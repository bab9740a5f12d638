/*
 * Connects the typed game-services messages of the Adapter to the provider and reports sign-in
 * results back to the game. Handlers are bound by an installer that runs for each new Adapter and
 * look the manager up through Instance at every call, so they never hold a stale one. SignIn
 * records what should follow, the provider answers through a callback, and onAuthenticated
 * finishes the job in a fixed order: state, event, server code, follow-up. Reports pass straight
 * through without checking isConnect, as the provider drops those it cannot deliver.
 */
#include "services/GameServicesManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Log.h"
#include "services/Adapter.h"
#include "services/Providers.h"
#include "services/ServiceEvents.h"

namespace Vk {
namespace {
// Either function may be empty; the show methods test for that, because calling an empty
// std::function throws.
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
    using M = MESSAGE;
    // A null matchInfo is accepted: SignIn then leaves the stored match information as it was.
    a.serve<M::SIGNIN>([](int next, const bridge::Bytes* matchInfo) {
        GameServicesManager::Instance().SignIn(next, matchInfo);
    });
    a.serve<M::SIGNOUT>([] { GameServicesManager::Instance().SignOut(); });
    a.serve<M::SHOW_ACHIEVEMENTS>([] { GameServicesManager::Instance().showAchievements(); });
    a.serve<M::SHOW_LEADERBOARDS>([] { GameServicesManager::Instance().showLeaderboards(); });
    a.serve<M::ACHI_UNLOCK>([](const std::string& id) { GameServicesManager::Instance().unlockAchievement(id); });
    a.serve<M::ACHI_STEP>([](const std::string& id, int steps) {
        GameServicesManager::Instance().setStepAchievement(id, steps);
    });
    a.serve<M::LEADER_UPLOAD>([](const std::string& board, int score) {
        GameServicesManager::Instance().reportLeaderboard(board, score);
    });
});
} // namespace

void GameServicesManager::initGameServices()
{
    // Only the first call signs in. Later calls do nothing, even when that first attempt failed,
    // so a retry goes through SignIn or SignInSilently.
    if (_initialized)
        return;
    _initialized = true;
    SignInSilently();
}

void GameServicesManager::SignInSilently()
{
    engine::Ref<GameServicesManager> self(this);
    // False means no prompt for the player. A failure still ends in a SIGNOUT event, so the game
    // hears of the outcome either way.
    Providers::gameServices().signIn(false, [self](std::optional<PlayerAccount> account) {
        if (GameServicesManager* m = self.get())
            m->onAuthenticated(account.has_value());
    });
}

void GameServicesManager::SignIn(int signInWith, const std::vector<std::uint8_t>* myData)
{
    _signInWith = signInWith;
    // Copied, since the caller's buffer need not outlive this call while the answer may come much
    // later.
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
        // A failed attempt also clears a connection that stood before it, and the stored follow-up
        // is not sent.
        _isConnect = false;
        deliverEvent(MESSAGE::SIGNOUT);
        return;
    }
    _isConnect = true;
    deliverEvent(MESSAGE::SIGNIN);
    // The cloud store signs in with this code, so the delegate runs before the follow-up message:
    // a MULTIPLAY sent below finds that sign-in already started.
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
    // Cleared without waiting for an answer, as the provider's signOut reports none.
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
    // Steps are a total reached, not an increment: reporting 7 twice leaves 7. Zero or less could
    // not raise anything and is not sent.
    if (step <= 0)
        return;
    Providers::gameServices().setStepsAtLeast(achiId, step);
}

void GameServicesManager::reportLeaderboard(const std::string& leaderId, int data)
{
    // The int widens to the provider's 64-bit score. A lower score than the player's best does no
    // harm, since the provider keeps the better.
    Providers::gameServices().submitScore(leaderId, data);
}

} // namespace Vk
