// Where the game's screens meet the services: the game-services views the wrapper opens.
#include "core/UIScreens.h"
#include "services/GPGSManager.h"
#include "ui/UIManager.h"

namespace {
[[maybe_unused]] const bool views = [] {
    Vk::GPGSManager::setViews([] { UIManager::Instance().showPopup(UIScreens::POPUP_ACHIEVEMENTS); },
                              [] { UIManager::Instance().showPopup(UIScreens::POPUP_LEADERBOARDS); });
    return true;
}();
} // namespace
