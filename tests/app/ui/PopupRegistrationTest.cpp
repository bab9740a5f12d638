// Every view registers its own template: the whole game linked, with nothing listing them.
#include <gtest/gtest.h>

#include <string>

#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "support/WorldFixture.h"
#include "ui/UIManager.h"
#include "ui/popups/Popup.h"

using namespace engine;

namespace {

class PopupRegistrationTest : public WorldFixture {};

// Every popup of the game stands on the base, and every view's template is there without anything
// listing them: each registered itself from its own source.
TEST_F(PopupRegistrationTest, EveryViewIsRegisteredByItsOwnSourceAndEveryPopupIsAPopup)
{
    const char* popups[] = {
        UIScreens::POPUP_CONTINUE,  UIScreens::POPUP_GAMEOVER,    UIScreens::POPUP_TURN_ALERT,
        UIScreens::POPUP_MISSION,   UIScreens::POPUP_TUTORIAL,    UIScreens::POPUP_SHOP,
        UIScreens::POPUP_MULTI,     UIScreens::POPUP_WAIT,        UIScreens::POPUP_GAME_SERVICES,
        UIScreens::POPUP_SETTING,   UIScreens::POPUP_MATCH,       UIScreens::POPUP_GDPR,
        UIScreens::POPUP_QUIT_APPLICATION, UIScreens::POPUP_ATTENDANCE, UIScreens::POPUP_PAUSE,
        UIScreens::POPUP_ALERT,     UIScreens::POPUP_CHOICE,      UIScreens::POPUP_TIMEUP,
        UIScreens::POPUP_CHALLENGE, UIScreens::POPUP_CHALLENGE_CLEAR, UIScreens::POPUP_ACHIEVEMENTS,
        UIScreens::POPUP_LEADERBOARDS,
    };
    // Built under a switched-off holder, so that no popup opens (and acts) while it is looked at.
    GameObject* holder = GameObject::create("Holder");
    holder->setActive(false);
    for (const char* name : popups) {
        const std::string path = std::string(UIManager::POPUP_FOLDER) + "/" + name;
        ASSERT_TRUE(Templates::has(path)) << name;
        GameObject* root = Templates::instantiate(path, &holder->transform());
        ASSERT_NE(root, nullptr) << name;
        auto* popup = root->getComponent<Popup>();
        ASSERT_NE(popup, nullptr) << name << " is on the popup base";
        EXPECT_TRUE(popup->isPopup()) << name;
        EXPECT_EQ(root->name(), name);
        engine::destroy(root);
    }
    for (const char* name : {UIScreens::SCREEN_MAIN, UIScreens::SCREEN_INGAME, UIScreens::SCREEN_STAGE_SELECT,
                             UIScreens::SCREEN_MORE})
        EXPECT_TRUE(Templates::has(std::string(UIManager::SCENE_FOLDER) + "/" + name)) << name;
}

} // namespace
