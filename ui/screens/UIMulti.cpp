/*
 * Builds the online match panel from the two-player boxes and keeps it current. build() adds
 * names, flags, the rival banner and the wind box to the two sides. onEnable() then subscribes and
 * draws everything once, after which refresh() polls turns, flags, names and the touch alert every
 * frame. The banner has two writers, refresh() and touchAlert(), and _blinking decides between
 * them: while it is set, refresh() leaves the banner to the routine.
 */
#include "ui/screens/UIMulti.h"

#include "core/AccessSettings.h"
#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"

using namespace engine;

UIMulti* UIMulti::build(Transform* parent)
{
    GameObject* root = UIKit::object("MultiUI", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIMulti>();
    // Caption 0 makes side() skip its fixed caption, leaving that strip free for the player's
    // name, which refresh() fills in.
    Transform* mine = side(&root->transform(), "MyBox", -175.0f, 0, p->_myTurn, p->_myGage, p->_txtMyScore, p->_myMark, true);
    Text* myName = UIKit::label("MyName", mine, 0, 26, {1.0f, 0.85f, 0.5f, 1.0f});
    UIKit::place(*myName, {0.5f, 1.0f}, {0.0f, -4.0f}, {280.0f, 34.0f});
    p->_myName = myName;
    Transform* theirs = side(&root->transform(), "EnemyBox", 175.0f, 0, p->_enemyTurn, p->_enemyGage, p->_txtEnemyScore, p->_enemyMark,
                              false);
    Image* myFlag = UIKit::picture("MyFlag", mine, "");
    UIKit::place(*myFlag, {0.0f, 0.5f}, {10.0f, 0.0f}, {64.0f, 44.0f});
    p->_myFlag = myFlag;
    Image* enemyFlag = UIKit::picture("EnemyFlag", theirs, "");
    UIKit::place(*enemyFlag, {0.0f, 0.5f}, {10.0f, 0.0f}, {64.0f, 44.0f});
    p->_enemyFlag = enemyFlag;
    Text* name = UIKit::label("EnemyName", theirs, 0, 26, {1.0f, 0.85f, 0.5f, 1.0f});
    UIKit::place(*name, {0.5f, 1.0f}, {0.0f, -4.0f}, {280.0f, 34.0f});
    p->_enemyName = name;

    Image* rival = UIKit::frame("ImgRivalTurn", &root->transform(), "ribbon");
    // Below the score panels, off the board's bottom row.
    UIKit::place(*rival, {0.5f, 1.0f}, {0.0f, -UITwoplayer::BOARD_PANEL_TOP - 130.0f}, {440.0f, 90.0f});
    Text* rivalText = UIKit::label("Label", &rival->transform(), TextId::HUD_ENEMY_TURN, 36, UIKit::WHITE);
    ui::stretch(rivalText->gameObject());
    p->_imgRivalTurn = rival;
    p->_wind.build(&root->transform());
    return p;
}

void UIMulti::onEnable()
{
    // This override replaces the base onEnable(), so it has to subscribe itself. refresh() leaves
    // the scores out here, hence the separate refreshScores(), which reads the current values
    // without waiting for the next announcement.
    follow();
    showMarks();
    _wind.show();
    refresh();
    refreshScores();
}

// A throw tried in the opponent's turn blinks the one "Opponent's turn" banner; a second notice
// saying the same thing once stood on screen beside it.
Routine UIMulti::touchAlert()
{
    _blinking = true;
    // Without flashes the banner stands through the same three seconds.
    const bool still = AccessSettings::reducedMotion();
    // Three passes of half a second off and half a second on: 3 x (0.5 + 0.5) = 3 seconds.
    for (int i = 0; i < 3; ++i) {
        UIKit::setShown(_imgRivalTurn.get(), still);
        co_await waitSeconds(0.5);
        UIKit::setShown(_imgRivalTurn.get(), true);
        co_await waitSeconds(0.5);
    }
    _blinking = false;
    // The turn may have passed or the game ended during the waits, so both are looked up afresh;
    // with no game the banner is hidden.
    Game* game = Game::Instance();
    UIKit::setShown(_imgRivalTurn.get(), game && !game->isMyTurn());
}

void UIMulti::refresh()
{
    Game* game = Game::Instance();
    if (!game)
        return;
    refreshTurns();
    if (!_blinking)
        UIKit::setShown(_imgRivalTurn.get(), !game->isMyTurn());
    // Clearing the flag makes one touch start one alert. A running blink is stopped first, so two
    // routines never drive the banner at once and the new alert gets its full three seconds.
    if (BallManager* balls = game->ballManager(); balls && balls->isTouchAlert) {
        balls->isTouchAlert = false;
        stopRoutine(_blink);
        _blink = startRoutine(touchAlert());
    }
    GameManager& gm = GameManager::Instance();
    // No country (or none known yet): the white flag, as the match popup shows, not a blank card.
    const std::string mine = gm.myNational().empty() ? "none" : gm.myNational();
    // The remembered code starts empty while this one is at least "none", so the first pass sets a
    // flag; later passes look up a sprite only when the code changes.
    if (mine != _myNational) {
        _myNational = mine;
        if (_myFlag)
            _myFlag->setSprite(UIKit::flag(mine));
    }
    const std::string theirs = gm.enemyNational().empty() ? "none" : gm.enemyNational();
    if (theirs != _enemyNational) {
        _enemyNational = theirs;
        if (_enemyFlag)
            _enemyFlag->setSprite(UIKit::flag(theirs));
    }
    if (_enemyName)
        _enemyName->setText(UIKit::sideName(gm.enemyName(), false));
    if (_myName)
        _myName->setText(UIKit::sideName(gm.myName(), true));
}
