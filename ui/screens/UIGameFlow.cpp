/*
 * Carries the player between the main screen, STAGE levels, player-made levels, CHALLENGE runs and
 * replays. It keeps no state of its own: mode, level, board and screens live in singletons such as
 * GameManager, PlayerInfo, LevelLoader and UIManager. openStage, openCustom and openMain go
 * through a scene start first, while startStage and startCustom work on the scene already open and
 * fail without its loader. Mode, level and board are set before the switch to the in-game screen,
 * because that screen picks its panel and caption from them as it is enabled.
 */
#include "ui/screens/UIGameFlow.h"

#include <algorithm>

#include "core/BallManager.h"
#include "services/Def.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "core/LevelLoader.h"
#include "core/ReplayPlayer.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Templates.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "core/UIScreens.h"

int UIGameFlow::resumeLevel()
{
    // With nothing cleared, 0 + 1 gives level 1; with MAX_STAGE cleared, the sum is one too high
    // and the clamp holds it at MAX_STAGE, so the last level is offered again.
    const int next = std::clamp(PlayerInfo::Instance().clearLevel() + 1, 1, Def::MAX_STAGE);
    return engine::Resources::exists(LevelLoader::levelName(next)) ? next : 1;
}

bool UIGameFlow::openStage(int level)
{
    if (!Game::startStage(level))
        return false;
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    return true;
}

bool UIGameFlow::openCustom(const std::string& folder, const std::string& name, std::string* why)
{
    if (!Game::startCustom(folder, name)) {
        // `why` may be null. The loader's own problem text wins; the scene message stands in when
        // there is no loader or it reports nothing.
        if (why) {
            const LevelLoader* loader = LevelLoader::Instance();
            *why = loader && !loader->loadProblem().empty() ? loader->loadProblem() : "the game scene is missing";
        }
        return false;
    }
    if (BallManager* balls = BallManager::Instance())
        balls->setPlayer(0);
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    return true;
}

bool UIGameFlow::openMain()
{
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN))
        return false;
    UIManager::Instance().switchScreen(UIScreens::SCREEN_MAIN);
    // A finished scene load is not enough for success: some screen must also be on top after the
    // switch.
    return UIManager::Instance().topScreen() != nullptr;
}

bool UIGameFlow::startCustom(const std::string& folder, const std::string& name, std::string* why)
{
    LevelLoader* loader = LevelLoader::Instance();
    Game* game = Game::Instance();
    // Checked before anything is changed, so a call without an open game scene leaves mode, player
    // and board as they were.
    if (!loader || !game) {
        if (why)
            *why = "the game scene is missing";
        return false;
    }
    GameManager::Instance().gameMode = GameManager::STAGE;
    game->session().setCurrentPlayer(Def::PLAYER_1);
    if (BallManager* balls = BallManager::Instance())
        balls->setPlayer(0);
    game->isIngame = true;
    if (!loader->loadCustom(folder, name)) {
        if (why)
            *why = loader->loadProblem();
        return false;
    }
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    return true;
}

bool UIGameFlow::startStage(int level)
{
    LevelLoader* map = LevelLoader::Instance();
    // Both checks come before the first write, so a false return leaves the current mode and level
    // untouched.
    if (!map || !engine::Resources::exists(LevelLoader::levelName(level)))
        return false;
    GameManager::Instance().gameMode = GameManager::STAGE;
    PlayerInfo::Instance().level = level;
    if (Game* game = Game::Instance())
        game->session().setCurrentPlayer(Def::PLAYER_1);
    if (BallManager* balls = BallManager::Instance())
        balls->setPlayer(0);
    map->load(level);
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    return true;
}

bool UIGameFlow::interstitialGate()
{
    GameManager& gm = GameManager::Instance();
    // The in-game screen raises gamePlayCount each time it activates. From 0, the first game makes
    // it 1 and the gate stays shut; the second makes it 2, which asks and starts over at 0. From
    // cleared level 70 on, the count no longer matters.
    if (gm.gamePlayCount > 1 || PlayerInfo::Instance().clearLevel() >= 70) {
        gm.gamePlayCount = 0;
        Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
        return true;
    }
    return false;
}

void UIGameFlow::gotoMain()
{
    if (Game* game = Game::Instance())
        game->resetData(false);
    if (LevelLoader* map = LevelLoader::Instance())
        map->clearObstacle();
    if (BallManager* balls = BallManager::Instance())
        balls->reset(false);
    UIManager& ui = UIManager::Instance();
    ui.closeAllPopup();
    // Started from the menu, the game lies over it: step back down to it rather than stacking
    // a second main screen.
    UIScreen* main = ui.find(UIScreens::SCREEN_MAIN);
    const std::vector<UIScreen*> stack = ui.screenStack();
    // Membership is tested before closing anything: if the main screen exists but is not in the
    // stack, the loop below would close every screen without meeting it.
    if (main && std::find(stack.begin(), stack.end(), main) != stack.end()) {
        while (ui.topScreen() && ui.topScreen() != main)
            ui.closeScene();
        return;
    }
    // With no main screen to step back to, a new one is opened if its template exists; otherwise
    // the player lands straight in the level resumeLevel picks.
    if (engine::Templates::has(std::string(UIManager::SCENE_FOLDER) + "/" + UIScreens::SCREEN_MAIN)) {
        ui.switchScreen(UIScreens::SCREEN_MAIN);
        return;
    }
    startStage(resumeLevel());
}

void UIGameFlow::stageRetry()
{
    if (LevelLoader* map = LevelLoader::Instance())
        map->reload(PlayerInfo::Instance().level);
}

void UIGameFlow::nextLevel()
{
    // A player's level has no next one on the ladder: home, where it was chosen.
    if (const LevelLoader* map = LevelLoader::Instance(); map && !map->customName().empty()) {
        gotoMain();
        return;
    }
    PlayerInfo::Instance().level += 1;
    if (Game* game = Game::Instance())
        game->reset();
}

// Puts mode, player and level back to the first step, then loads the board that getChallengeIndex
// gives for step 1. It leaves the screens alone, so startChallenge adds the switch itself.
void UIGameFlow::challengeRetry()
{
    GameManager& gm = GameManager::Instance();
    gm.gameMode = GameManager::CHALLENGE;
    Game* game = Game::Instance();
    if (game)
        game->session().setCurrentPlayer(Def::PLAYER_1);
    if (BallManager* balls = BallManager::Instance())
        balls->setPlayer(0);
    if (game)
        game->resetData(false);
    PlayerInfo::Instance().level = 1;
    if (LevelLoader* map = LevelLoader::Instance())
        map->load(GameManager::getChallengeIndex(1));
}

void UIGameFlow::openChallenge() { UIManager::Instance().showPopup(UIScreens::POPUP_CHALLENGE); }

void UIGameFlow::startChallenge()
{
    UIManager& ui = UIManager::Instance();
    // A run starts on a clear screen, whatever was left open beneath the challenge popup.
    ui.closeAllPopup();
    // Must run before the switch, or the in-game screen would read the previous mode and show the
    // wrong panel.
    challengeRetry();
    ui.switchScreen(UIScreens::SCREEN_INGAME);
}

void UIGameFlow::twoPlayerSetup()
{
    if (Game* game = Game::Instance())
        game->setUpTwoPlayer();
}

bool UIGameFlow::watchReplay(const ReplayFile& file)
{
    ReplayPlayer& replay = ReplayPlayer::Instance();
    // The replay is started ahead of the game it plays in, so each failed path has to stop it
    // again below.
    replay.start(file);
    // The level's mission was read when it was played.
    GameManager::Instance().displayMissionInfo = static_cast<int>(file.level);
    Game* game = Game::Instance();
    bool started = false;
    switch (file.mode) {
    case ReplayFile::STAGE:
        GameManager::Instance().gameMode = GameManager::STAGE;
        // An open game scene with a loader is reused; otherwise openStage starts one.
        started = game && LevelLoader::Instance() ? startStage(static_cast<int>(file.level)) : openStage(static_cast<int>(file.level));
        break;
    case ReplayFile::TWO_PLAYER:
        if (game)
            game->setUpTwoPlayer();
        // The short circuit keeps a game already set up above from being started a second time.
        started = game || Game::startTwoPlayer();
        break;
    case ReplayFile::COMPUTER:
        // A computer level above 4 leaves `started` false, so the replay is refused like an
        // unknown mode.
        if (file.level <= 4) {
            if (game)
                game->setUpComputerMatch(static_cast<int>(file.level));
            started = game || Game::startComputerMatch(static_cast<int>(file.level));
        }
        break;
    default: break;
    }
    if (!started) {
        replay.stop();
        return false;
    }
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    return true;
}

ReplayFile UIGameFlow::lastGame()
{
    const ReplayPlayer& replay = ReplayPlayer::Instance();
    // While a replay is in the game its own file is handed back, so watching again repeats the
    // same game rather than asking the recorder.
    return replay.inGame() ? replay.file() : GameRecorder::Instance().take();
}
