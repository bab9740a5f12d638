/*
 * Lays four ribbons on the same spot at the middle of the screen and, each time the popup is
 * enabled, leaves one of them showing. The choice rests on two questions: whether the mode is
 * MULTI, and whether the turn is this side's. It is made in onEnable() rather than build(), so one
 * built view serves every turn.
 */
#include "ui/popups/UITurnAlert.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdMatch.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {
// One banner of the notice: a ribbon with its caption, hidden until the turn asks for it.
GameObject* banner(const char* name, Transform* parent, int textId, glm::vec4 color)
{
    Image* ribbon = UIKit::frame(name, parent, "ribbon", color);
    UIKit::place(*ribbon, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 150.0f});
    Text* caption = UIKit::label("Label", &ribbon->transform(), textId, 60, UIKit::WHITE);
    ui::stretch(caption->gameObject());
    return &ribbon->gameObject();
}
} // namespace

GameObject* UITurnAlert::build()
{
    auto* view = open<UITurnAlert>(UIScreens::POPUP_TURN_ALERT, {.dim = NO_DIM, .sound = false});
    GameObject* root = &view->gameObject();
    // No backdrop: the notice takes no presses, and play is stopped by the time scale anyway.
    view->_imgMyTurn = banner("ImgMyTurn", &root->transform(), TextId::HUD_MY_TURN, UIKit::WHITE);
    view->_imgRivalTurn = banner("ImgRivalTurn", &root->transform(), TextId::HUD_ENEMY_TURN, UIKit::RED);
    view->_imgPlayer1Turn = banner("ImgPlayer1Turn", &root->transform(), TextId::MATCH_PLAYER_1_TURN, UIKit::WHITE);
    view->_imgPlayer2Turn = banner("ImgPlayer2Turn", &root->transform(), TextId::MATCH_PLAYER_2_TURN, UIKit::BLUE);
    return root;
}

void UITurnAlert::onEnable()
{
    Notice::onEnable();
    Game* game = Game::Instance();
    // With no Game the turn counts as this side's, so a banner still shows.
    const bool mine = !game || game->isMyTurn();
    const bool multi = GameManager::Instance().gameMode == GameManager::MULTI;
    // The four conditions exclude one another and cover each case. In MULTI on the opponent's
    // turn, multi is true and mine false, so _imgRivalTurn alone shows. Any mode other than MULTI
    // gets the numbered players' banners.
    UIKit::setShown(_imgMyTurn.get(), multi && mine);
    UIKit::setShown(_imgRivalTurn.get(), multi && !mine);
    UIKit::setShown(_imgPlayer1Turn.get(), !multi && mine);
    UIKit::setShown(_imgPlayer2Turn.get(), !multi && !mine);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_TURN_ALERT, UITurnAlert::build};
}
