/*
 * Stops game time, plays a sound and shows a ribbon, then moves on to the next challenge step
 * without any input. Enabling starts the routine that does this, and disabling lets time run
 * again.
 */
#include "ui/UIChallengeClearPopup.h"

#include "core/GameManager.h"
#include "core/Maptool.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "ui/TextId.h"
#include "ui/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"

using namespace engine;

GameObject* UIChallengeClearPopup::build()
{
    GameObject* root = UIKit::object(UIScreens::POPUP_CHALLENGE_CLEAR, nullptr);
    ui::stretch(*root);
    auto* view = root->addComponent<UIChallengeClearPopup>();
    view->setIsPopup(true);
    UIKit::dim(&root->transform(), 0.35f);
    Image* ribbon = UIKit::frame("Ribbon", &root->transform(), "ribbon", UIKit::BLUE);
    UIKit::place(*ribbon, {0.5f, 0.5f}, {0.0f, 120.0f}, {600.0f, 140.0f});
    Text* t = UIKit::label("Title", &ribbon->transform(), TextId::CHALLENGE_CLEAR, 50, UIKit::WHITE);
    ui::stretch(t->gameObject());
    view->_soundClear = SoundManager::clip("Sound/Clear");
    return root;
}

void UIChallengeClearPopup::onEnable()
{
    Time::setTimeScale(0.0f);
    SoundManager::PlaySound(_soundClear);
    startRoutine(nextLevel());
}

// Undoes the stop made in onEnable(), however the popup is closed.
void UIChallengeClearPopup::onDisable() { Time::setTimeScale(1.0f); }

Routine UIChallengeClearPopup::nextLevel()
{
    // Real time is needed, as the time scale is 0 here.
    co_await waitSecondsRealtime(1.0);
    closeWithoutSound();
    PlayerInfo& player = PlayerInfo::Instance();
    // Raised before the lookup, so that the index belongs to the next step.
    player.level += 1;
    if (Maptool* map = Maptool::Instance())
        map->load(GameManager::getChallengeIndex(player.level));
    // The game screen is switched to even when there is no Maptool to load the step.
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
}
