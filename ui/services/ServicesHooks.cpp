// Where the game's screens and start-up meet the services: the game-services views the wrapper
// opens, and the services the intro scene starts.
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "profile/CloudCopyManager.h"
#include "services/AdvertManager.h"
#include "services/GameServicesManager.h"
#include "services/MoreManager.h"
#include "ui/startup/IntroSequence.h"
#include "ui/UIManager.h"

namespace {
[[maybe_unused]] const bool hooked = [] {
    Vk::GameServicesManager::setViews([] { UIManager::Instance().showPopup(UIScreens::POPUP_ACHIEVEMENTS); },
                              [] { UIManager::Instance().showPopup(UIScreens::POPUP_LEADERBOARDS); });
    IntroSequence::initGameServices() = [] {
        // The cloud copy follows every sign-in, the silent one at start-up included.
        Vk::CloudCopyManager::Instance();
        Vk::GameServicesManager::Instance().initGameServices();
    };
    IntroSequence::initAdverts() = [] {
        Vk::AdvertManager::Instance().initAdverts();
        // The desktop host names the promotion document as the services start, as the phone's
        // native layer does when the application launches.
        MoreManager::Instance().desktopHostStart(GameManager::Instance().myNational());
    };
    IntroSequence::moreViewOk() = [] { return MoreManager::Instance().isMoreViewOk(); };
    return true;
}();
} // namespace
