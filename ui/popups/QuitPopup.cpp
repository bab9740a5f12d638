/*
 * Asks whether to leave the game, with an advert framed between the question and the buttons. The
 * advert is not drawn here: enabling the popup sends the message that shows it and disabling sends
 * the one that hides it, while the panel only keeps a frame in the right place. The buttons quit,
 * close the popup or go on to more games.
 */
#include "ui/popups/QuitPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/Application.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "ui/startup/IntroSequence.h"
#include "ui/kit/PopupParts.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* QuitPopup::build()
{
    auto* view = open<QuitPopup>(UIScreens::POPUP_QUIT_APPLICATION, {.dim = 0.65f});
    GameObject* root = &view->gameObject();
    // Laid out from the top, so the advert's frame sits where the overlay draws the advert.
    constexpr float TOP = PopupParts::MIDDLE_TOP - 150.0f;
    Image* panel = view->panel({0.0f, -TOP}, {660.0f, 900.0f}, {0.5f, 1.0f});
    Transform* p = &panel->transform();
    Text* question = UIKit::label("TxtDescription", p, QUIT_APPLICATION, 38, UIKit::INK);
    question->setWrap(true);
    UIKit::place(*question, {0.5f, 1.0f}, {0.0f, -20.0f}, {580.0f, 110.0f});
    // The 150 here undoes the 150 taken off in TOP, so the frame sits MIDDLE_TOP below the
    // screen's top; change both together.
    PopupParts::middleBanner(p, {0.0f, -150.0f});
    Button* quit = UIKit::button("BtnQuit", p, TextId::QUIT, UIKit::RED);
    UIKit::place(*quit, {0.5f, 1.0f}, {-140.0f, -670.0f}, {250.0f, 100.0f});
    quit->onClick().subscribe(*view, [view] { view->quit(); });
    Button* no = UIKit::button("BtnCancel", p, TextId::CANCEL, UIKit::GREY);
    UIKit::place(*no, {0.5f, 1.0f}, {140.0f, -670.0f}, {250.0f, 100.0f});
    no->onClick().subscribe(*view, [view] { view->close(); });
    Button* more = PopupParts::row("BtnMoreGames", p, TextId::MENU_MORE_GAMES, "icon_games", UIKit::BLUE, {0.0f, -790.0f}, {520.0f, 90.0f});
    more->onClick().subscribe(*view, [view] { view->moregames(); });
    return root;
}

void QuitPopup::onEnable() { Adapter::Instance().send(MESSAGE::SHOW_ADMOB_MIDDLE); }

// Tied to disabling, so the advert goes whichever way the popup closes.
void QuitPopup::onDisable() { Adapter::Instance().send(MESSAGE::HIDE_ADMOB_MIDDLE); }

void QuitPopup::quit()
{
    click();
    Application::quit();
}

void QuitPopup::moregames()
{
    click();
    if (IntroSequence::isMoreViewOk()) {
        // The open screens are cleared before the scene changes; the other path sends a message
        // and leaves this popup open.
        UIManager::Instance().clear();
        SceneManager::loadScene(Def::SCENE_MORE);
        return;
    }
    Adapter::Instance().send(MESSAGE::MOREGAMES_DEV);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_QUIT_APPLICATION, QuitPopup::build};
}
