/*
 * Holds what views share: the click sound, closing, and refilling labels. Sounds go through one
 * process-wide player, and closing goes through UIManager, which pops the top of the stack that
 * _isPopup selects. A view must therefore be in front when it closes itself.
 */
#include "ui/UIScreen.h"

#include <utility>

#include "engine/ui/UI.h"
#include "ui/UIManager.h"
#include "ui/kit/UIKit.h"
#include "ui/text/TextManager.h"

namespace {
UIScreen::SoundPlayer& soundPlayer()
{
    // Built on first use, so a player can be installed from another file's static initialiser, as
    // the game's hooks do.
    static UIScreen::SoundPlayer player;
    return player;
}
} // namespace

engine::GameObject* UIScreen::createRoot(const char* name)
{
    engine::GameObject* root = UIKit::object(name, nullptr);
    engine::ui::stretch(*root);
    return root;
}

UIScreen::SoundPlayer UIScreen::setSoundPlayer(SoundPlayer player) { return std::exchange(soundPlayer(), std::move(player)); }

void UIScreen::click(const std::string& clip)
{
    // Without a player or a clip name the click is silent.
    if (soundPlayer() && !clip.empty())
        soundPlayer()(clip, 1.0f);
}

void UIScreen::click() const { click(_soundButton); }

void UIScreen::close()
{
    click();
    closeWithoutSound();
}

void UIScreen::closeWithoutSound()
{
    if (_isPopup)
        UIManager::Instance().closePopup();
    else
        UIManager::Instance().closeScene();
}

bool UIScreen::backkey()
{
    close();
    return true;
}

void UIScreen::setExtraValue(int) {}

void UIScreen::changeScene(const std::string& sceneName) { UIManager::Instance().changeScene(sceneName); }

void UIScreen::textsChanged()
{
    // onEnable() is called by hand because the labels are already active and would not be enabled
    // again.
    for (TextManager* t : gameObject().getComponentsInChildren<TextManager>())
        t->onEnable();
}
