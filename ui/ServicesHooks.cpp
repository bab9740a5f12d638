// Where the game's screens and start-up meet the services: the game-services views the wrapper
// opens, and the services the intro scene starts.
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "profile/FirebaseManager.h"
#include "services/AdmobManager.h"
#include "services/GPGSManager.h"
#include "services/MoreManager.h"
#include "ui/Initialize.h"
#include "ui/UIManager.h"

namespace {
[[maybe_unused]] const bool hooked = [] {
    Vk::GPGSManager::setViews([] { UIManager::Instance().showPopup(UIScreens::POPUP_ACHIEVEMENTS); },
                              [] { UIManager::Instance().showPopup(UIScreens::POPUP_LEADERBOARDS); });
    Initialize::initGPGS() = [] {
        // The cloud copy follows every sign-in, the silent one at start-up included.
        Vk::FirebaseManager::Instance();
        Vk::GPGSManager::Instance().initGPGS();
    };
    Initialize::initAdmob() = [] {
        Vk::AdmobManager::Instance().initAdmob();
        // The desktop host names the promotion document as the services start, as the phone's
        // native layer does when the application launches.
        MoreManager::Instance().desktopHostStart(GameManager::Instance().myNational());
    };
    Initialize::moreViewOk() = [] { return MoreManager::Instance().isMoreViewOk(); };
    return true;
}();
} // namespace
