/*
 * Routes game-services requests from the Adapter to the provider and turns sign-in answers back
 * into events. An installer registered during static initialisation binds each message to a method
 * of the single GPGSManager. Both sign-in paths end in onAuthenticated, which updates the
 * connected flag, tells the game, hands out the server code and then sends the follow-up message
 * that SignIn stored. The achievement and leaderboard views are kept outside the component, so
 * they survive its replacement.
 */
#include "services/GPGSManager.h"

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
// A function-local static is built on first use, so setViews works whatever the order of static
// initialisation.
Views& views()
{
    static Views v;
    return v;
}
} // namespace

GPGSManager& GPGSManager::Instance() { return engine::singleton<GPGSManager>(); }

void GPGSManager::setViews(std::function<void()> achievements, std::function<void()> leaderboards)
{
    // Replaces both views together. Passing an empty function removes that view, and its request
    // then only logs a warning.
    views() = {std::move(achievements), std::move(leaderboards)};
}

namespace {
// The facade goes with the world between tests; the installer runs on every new one.
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    using Vk::GPGSManager;
    using S = SentMessage;
    // The three forms of SIGNIN share one method; this one carries no number and passes 0, for no
    // follow-up.
    a.setHandler(MESSAGE::SIGNIN, S::PLAIN, [](const S&) { GPGSManager::Instance().SignIn(0); });
    a.setHandler(MESSAGE::SIGNIN, S::INT, [](const S& m) { GPGSManager::Instance().SignIn(m.intData); });
    // The pointer refers to bytes inside the message, so SignIn copies them before it returns.
    a.setHandler(MESSAGE::SIGNIN, S::INT_BYTES, [](const S& m) { GPGSManager::Instance().SignIn(m.intData, &m.bytes); });
    a.setHandler(MESSAGE::SIGNOUT, S::PLAIN, [](const S&) { GPGSManager::Instance().SignOut(); });
    a.setHandler(MESSAGE::SHOW_ACHIEVEMENTS, S::PLAIN, [](const S&) { GPGSManager::Instance().showAchievements(); });
    a.setHandler(MESSAGE::SHOW_LEADERBOARDS, S::PLAIN, [](const S&) { GPGSManager::Instance().showLeaderboards(); });
    a.setHandler(MESSAGE::ACHI_UNLOCK, S::STRING, [](const S& m) { GPGSManager::Instance().unlockAchievement(m.strData); });
    a.setHandler(MESSAGE::ACHI_STEP, S::STRING_INT,
                 [](const S& m) { GPGSManager::Instance().setStepAchievement(m.strData, m.intData); });
    a.setHandler(MESSAGE::LEADER_UPLOAD, S::STRING_INT,
                 [](const S& m) { GPGSManager::Instance().reportLeaderboard(m.strData, m.intData); });
});
} // namespace

void GPGSManager::initGPGS()
{
    if (_initialized)
        return;
    // Set before signing in, because the provider may answer before its call returns and a
    // listener could come back here.
    _initialized = true;
    SignInSilently();
}

void GPGSManager::SignInSilently()
{
    // The answer may arrive after this component is gone. The reference then gives null and the
    // answer is dropped, where a captured "this" would dangle.
    engine::Ref<GPGSManager> self(this);
    Providers::gameServices().signIn(false, [self](std::optional<PlayerAccount> account) {
        if (GPGSManager* m = self.get())
            m->onAuthenticated(account.has_value());
    });
}

void GPGSManager::SignIn(int signInWith, const std::vector<std::uint8_t>* myData)
{
    // The follow-up is stored before the provider is called, since the answer, and with it
    // onAuthenticated, may come inside that call.
    _signInWith = signInWith;
    // Without new data the bytes of an earlier request stay in place.
    if (myData)
        _myData = *myData;
    engine::Ref<GPGSManager> self(this);
    Providers::gameServices().signIn(true, [self](std::optional<PlayerAccount> account) {
        if (GPGSManager* m = self.get())
            m->onAuthenticated(account.has_value());
    });
}

void GPGSManager::onAuthenticated(bool success)
{
    if (!success) {
        _isConnect = false;
        deliverEvent(MESSAGE::SIGNOUT);
        return;
    }
    // The flag changes before the event goes out, so listeners that ask already see the new state.
    _isConnect = true;
    deliverEvent(MESSAGE::SIGNIN);
    signedIn.invoke(Providers::gameServices().serverAuthCode());
    Adapter& a = Adapter::Instance();
    // _signInWith holds a MESSAGE number. Only these three are sent on; another value ends the
    // sign-in here.
    switch (static_cast<MESSAGE>(_signInWith)) {
    case MESSAGE::MULTIPLAY: a.send(MESSAGE::MULTIPLAY, _myData); break;
    case MESSAGE::SHOW_ACHIEVEMENTS: a.send(MESSAGE::SHOW_ACHIEVEMENTS); break;
    case MESSAGE::SHOW_LEADERBOARDS: a.send(MESSAGE::SHOW_LEADERBOARDS); break;
    default: break;
    }
}

void GPGSManager::SignOut()
{
    Providers::gameServices().signOut();
    _isConnect = false;
    deliverEvent(MESSAGE::SIGNOUT);
}

void GPGSManager::showAchievements()
{
    if (views().achievements)
        views().achievements();
    else
        engine::Log::warn("game services: no achievements view in this build");
}

void GPGSManager::showLeaderboards()
{
    if (views().leaderboards)
        views().leaderboards();
    else
        engine::Log::warn("game services: no leaderboards view in this build");
}

void GPGSManager::unlockAchievement(const std::string& achiId) { Providers::gameServices().unlockAchievement(achiId); }

void GPGSManager::setStepAchievement(const std::string& achiId, int step)
{
    if (step <= 0)
        return;
    Providers::gameServices().setStepsAtLeast(achiId, step);
}

void GPGSManager::reportLeaderboard(const std::string& leaderId, int data)
{
    Providers::gameServices().submitScore(leaderId, data);
}

} // namespace Vk
