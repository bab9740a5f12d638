// The screens sit above the game: they answer its requests and lend it nothing but names.
#include <string>

#include "core/Game.h"
#include "core/InputManager.h"
#include "core/ScreenRequests.h"
#include "core/UIScreens.h"
#include "profile/PlayerInfo.h"
#include "ui/popups/UITutorialPopup.h"
#include "core/SoundManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/text/XmlLocalization.h"

namespace {
[[maybe_unused]] const bool hooked = [] {
    // Screens play their button sound through the one sound player, so the effects switch rules it.
    UIScreen::setSoundPlayer(
        [](const std::string& name, float volume) { SoundManager::PlaySound(SoundManager::clip(name.c_str()), volume); });
    ScreenRequests::openPopup().subscribe([](const std::string& name) { UIManager::Instance().showPopup(name); });
    ScreenRequests::closePopups().subscribe([] { UIManager::Instance().closeAllPopup(); });
    ScreenRequests::backKey().subscribe([] { UIManager::Instance().OnBackKey(); });
    ScreenRequests::languageChanged().subscribe(
        [](int column) { XmlLocalization::ensure().setGameLanguage(static_cast<XmlLocalization::Language>(column)); });
    // The keys aim at a level in play; a popup over it has them, save the throw lesson, which
    // waits for the player's first throw.
    InputManager::isPlayOpen() = [] {
        Game* game = Game::Instance();
        if (!game || !game->isIngame || game->isGameOver)
            return false;
        UIScreen* top = UIManager::Instance().topPopup();
        return !top || (top->gameObject().name() == UIScreens::POPUP_TUTORIAL &&
                        PlayerInfo::Instance().level == UITutorialPopup::THROW_LESSON_LEVEL);
    };
    return true;
}();
} // namespace
