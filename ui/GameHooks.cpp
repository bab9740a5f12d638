// The screens sit above the game: they answer its requests and lend it nothing but names.
#include <string>

#include "core/ScreenRequests.h"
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
    return true;
}();
} // namespace
