/*
 * Celebrates a cleared challenge step and moves on to the next one without asking. onEnable()
 * fills the texts, freezes the game and starts nextLevel(), which waits a second, closes the
 * popup, raises the player's level and loads its map. update() keeps the score current meanwhile,
 * and onDisable() lets time run again.
 */
#include "ui/popups/UIChallengeClearPopup.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMissions.h"
#include "ui/text/XmlLocalization.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"

using namespace engine;

GameObject* UIChallengeClearPopup::build()
{
    // The standard popup sound is off; onEnable() plays Sound/Clear in its place.
    auto* view = open<UIChallengeClearPopup>(UIScreens::POPUP_CHALLENGE_CLEAR, {.dim = 0.35f, .sound = false});
    GameObject* root = &view->gameObject();
    Image* ribbon = UIKit::frame("Ribbon", &root->transform(), "ribbon");
    UIKit::place(*ribbon, {0.5f, 0.5f}, {0.0f, 120.0f}, {600.0f, 140.0f});
    Text* t = UIKit::label("Title", &ribbon->transform(), TextId::CHALLENGE_CLEAR, 50, UIKit::WHITE);
    ui::stretch(t->gameObject());
    Image* stamp = UIKit::picture("IconStar", &ribbon->transform(), "star_on");
    UIKit::place(*stamp, {0.5f, 1.0f}, {0.0f, 96.0f}, {120.0f, 120.0f});

    // The running score (the leftover balls' bonus arrives as the popup opens) and the next step.
    Image* card = view->panel({0.0f, -70.0f}, {460.0f, 220.0f});
    Text* caption = UIKit::label("Caption", &card->transform(), TextId::HUD_SCORE, 32, UIKit::INK);
    UIKit::place(*caption, {0.5f, 1.0f}, {0.0f, -24.0f}, {400.0f, 44.0f});
    Text* score = UIKit::label("TxtScore", &card->transform(), 0, 60, UIKit::ACCENT);
    UIKit::place(*score, {0.5f, 1.0f}, {0.0f, -66.0f}, {400.0f, 76.0f});
    view->_txtScore = score;
    Text* next = UIKit::label("TxtNextStep", &card->transform(), 0, 32, UIKit::INK);
    UIKit::place(*next, {0.5f, 0.0f}, {0.0f, 22.0f}, {400.0f, 50.0f});
    view->_txtNextStep = next;
    view->_soundClear = SoundManager::clip("Sound/Clear");
    return root;
}

// The level is still the cleared one here, so the text adds 1: after step 4 it announces 5.
// nextLevel() raises the level itself later.
void UIChallengeClearPopup::onEnable()
{
    if (_txtNextStep)
        _txtNextStep->setText(UIKit::format(XmlLocalization::GetValue(TextId::CHALLENGE_NEXT_STEP),
                                            UIKit::number(PlayerInfo::Instance().level + 1)));
    // Fills the score at once instead of leaving the label empty until the first regular update.
    update();
    Time::setTimeScale(0.0f);
    SoundManager::PlaySound(_soundClear);
    startRoutine(nextLevel());
}

void UIChallengeClearPopup::onDisable() { Time::setTimeScale(1.0f); }

// The score is read again on each update because it can still grow after onEnable().
void UIChallengeClearPopup::update()
{
    if (Game* game = Game::Instance(); game && _txtScore)
        _txtScore->setText(UIKit::number(game->session().score()));
}

Routine UIChallengeClearPopup::nextLevel()
{
    // This has to be real time: with the time scale at 0, a wait in game time would not end.
    co_await waitSecondsRealtime(1.0);
    closeWithoutSound();
    PlayerInfo& player = PlayerInfo::Instance();
    // Raised before the load, because the map index is worked out from the new level. It goes up
    // even when there is no LevelLoader.
    player.level += 1;
    if (LevelLoader* map = LevelLoader::Instance())
        map->load(GameManager::getChallengeIndex(player.level));
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_CHALLENGE_CLEAR, UIChallengeClearPopup::build};
}
