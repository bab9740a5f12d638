#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Delegate.h"

namespace Vk {

// The game's wrapper around the game-services provider: sign-in, sign-out, the achievement and
// leaderboard reports of the profile and the two views. Requests arrive as bridge messages
// (SIGNIN, SIGNOUT, SHOW_ACHIEVEMENTS, SHOW_LEADERBOARDS, ACHI_UNLOCK, ACHI_STEP, LEADER_UPLOAD);
// the outcome of a sign-in goes back to the game as a SIGNIN or SIGNOUT event.
class GameServicesManager : public engine::Component {
public:
    static GameServicesManager& Instance();


    void initGameServices();
    void SignInSilently();
    // `signInWith`: the message to send once signed in (0 for none); `myData`, when given, the
    // match information for a follow-up MULTIPLAY.
    void SignIn(int signInWith, const std::vector<std::uint8_t>* myData = nullptr);
    void SignOut();
    bool isConnect() const { return _isConnect; }

    void showAchievements();
    void showLeaderboards();
    void unlockAchievement(const std::string& achiId);
    void setStepAchievement(const std::string& achiId, int step);
    void reportLeaderboard(const std::string& leaderId, int data);

    // The game's own views of achievements and leaderboards, which the screens install. With none
    // installed the request is logged and nothing opens.
    static void setViews(std::function<void()> achievements, std::function<void()> leaderboards);

    // After every successful sign-in, with the provider's server code: the cloud store signs in
    // with it.
    engine::Delegate<const std::string&> signedIn;

    int signInWith() const { return _signInWith; }
    const std::vector<std::uint8_t>& myData() const { return _myData; }

private:
    void onAuthenticated(bool success);

    bool _isConnect = false;
    int _signInWith = 0;
    std::vector<std::uint8_t> _myData;
    bool _initialized = false;
};

} // namespace Vk
