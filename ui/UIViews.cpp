#include "ui/UIViews.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/ui/UI.h"
#include "engine/object/SceneManager.h"
#include "ui/services/AdOverlay.h"
#include "ui/startup/GdprPopup.h"
#include "ui/popups/QuitPopup.h"
#include "ui/kit/SceneMusic.h"
#include "ui/popups/SettingPopup.h"
#include "ui/popups/UIAlertPopup.h"
#include "ui/popups/UIAttendancePopup.h"
#include "ui/popups/UIChallengeClearPopup.h"
#include "ui/popups/UIChallengePopup.h"
#include "ui/popups/UIPausePopup.h"
#include "ui/popups/UIChoicePopup.h"
#include "ui/popups/UIContinuePopup.h"
#include "ui/popups/UIGameover.h"
#include "ui/screens/UIIngame.h"
#include "ui/services/GameServicesPopup.h"
#include "ui/screens/UIMain.h"
#include "ui/UIManager.h"
#include "ui/popups/UIMissionPopup.h"
#include "ui/services/UIMoregames.h"
#include "ui/kit/UISafearea.h"
#include "ui/services/UIServiceBoards.h"
#include "ui/popups/TimeoverPopup.h"
#include "ui/popups/UITurnAlert.h"
#include "ui/screens/UIStageSelect.h"
#include "core/UIScreens.h"
#include "ui/kit/UIToast.h"
#include "ui/popups/UITutorialPopup.h"
#include "ui/text/XmlLocalization.h"
#include "services/Def.h"

using namespace engine;

void UIViews::registerAll()
{
    static const bool done = [] {
        const std::string scene = UIManager::SCENE_FOLDER, popup = UIManager::POPUP_FOLDER;
        Templates::registerTemplate(scene + "/" + UIScreens::SCREEN_INGAME, UIIngame::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_GAMEOVER, UIGameover::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_CONTINUE, UIContinuePopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_CHOICE, UIChoicePopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_CHALLENGE_CLEAR, UIChallengeClearPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_MISSION, UIMissionPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_TUTORIAL, UITutorialPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_CHALLENGE, UIChallengePopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_GAME_SERVICES, GameServicesPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_ACHIEVEMENTS, UIAchievementsPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_LEADERBOARDS, UILeaderboardsPopup::build);
        Templates::registerTemplate(scene + "/" + UIScreens::SCREEN_MORE, UIMoregames::build);
        SceneManager::registerScene(Def::SCENE_MORE, UIMoregames::buildScene);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_SETTING, SettingPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_PAUSE, UIPausePopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_QUIT_APPLICATION, QuitPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_ALERT, UIAlertPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_GDPR, GdprPopup::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_TURN_ALERT, UITurnAlert::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_TIMEUP, TimeoverPopup::build);
        Templates::registerTemplate(scene + "/" + UIScreens::SCREEN_MAIN, UIMain::build);
        Templates::registerTemplate(scene + "/" + UIScreens::SCREEN_STAGE_SELECT, UIStageSelect::build);
        Templates::registerTemplate(popup + "/" + UIScreens::POPUP_ATTENDANCE, UIAttendancePopup::build);
        return true;
    }();
    (void)done;
}

Transform* UIViews::buildCanvas()
{
    // Views fill their labels as they open; the table must be there first.
    XmlLocalization::ensure();
    Canvas* canvas = ui::createCanvas("Canvas");
    auto* scaler = canvas->getComponent<CanvasScaler>();
    GameObject* screens = ui::createObject("UIScreen", &canvas->transform());
    ui::stretch(*screens);
    GameObject* popups = ui::createObject("UIPopup", &canvas->transform());
    ui::stretch(*popups);
    UIToast::build(&canvas->transform());
    auto* safe = canvas->gameObject().addComponent<UISafearea>();
    safe->setCanvasScaler(scaler);
    safe->setPanel(screens->getComponent<RectTransform>());
    AdOverlay::build();
    canvas->gameObject().addComponent<SceneMusic>();
    return &canvas->transform();
}
