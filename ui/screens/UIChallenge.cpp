/*
 * Builds three boxes along the top and keeps their numbers in step with the game. The score
 * arrives through scoreChanged(), while the balls left are polled in each update(). _score and
 * _ball remember what the labels show, so a text is rewritten when its number changes.
 */
#include "ui/screens/UIChallenge.h"

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/LevelLoader.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"

using namespace engine;

namespace {

// With an icon the caption is ignored and the number sits at the right; without one the caption
// goes on top and the number below it.
Text* box(const char* name, Transform* parent, float x, int caption, const char* icon)
{
    Image* b = UIKit::frame(name, parent, "hud_box");
    UIKit::place(*b, {0.5f, 1.0f}, {x, -112.0f}, {210.0f, 92.0f});
    if (icon) {
        Image* i = UIKit::picture("Icon", &b->transform(), icon);
        UIKit::place(*i, {0.0f, 0.5f}, {10.0f, 0.0f}, {68.0f, 68.0f});
    } else {
        Text* c = UIKit::label("Caption", &b->transform(), caption, 22, {1.0f, 0.85f, 0.5f, 1.0f});
        UIKit::place(*c, {0.5f, 1.0f}, {0.0f, -4.0f}, {200.0f, 30.0f});
    }
    Text* t = UIKit::label("Txt", &b->transform(), 0, icon ? 46 : 40, UIKit::WHITE);
    t->setText("0");
    if (icon)
        UIKit::place(*t, {1.0f, 0.5f}, {-12.0f, 0.0f}, {124.0f, 80.0f});
    else
        UIKit::place(*t, {0.5f, 0.0f}, {0.0f, 4.0f}, {200.0f, 56.0f});
    return t;
}

} // namespace

UIChallenge* UIChallenge::build(Transform* parent)
{
    GameObject* root = UIKit::object("ChallengeUI", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIChallenge>();
    p->_txtBestScore = box("BestBox", &root->transform(), -232.0f, TextId::HUD_BEST, nullptr);
    p->_txtScore = box("ScoreBox", &root->transform(), 0.0f, TextId::HUD_SCORE, nullptr);
    p->_txtBall = box("BallBox", &root->transform(), 232.0f, 0, "icon_ball");
    p->_wind.build(&root->transform());
    return p;
}

void UIChallenge::refreshBalls()
{
    Game* game = Game::Instance();
    LevelLoader* map = LevelLoader::Instance();
    if (!game || !map)
        return;
    BallManager* balls = game->ballManager();
    // A limit of 20 with 3 balls thrown leaves 17; with no ball manager the whole limit counts as
    // left.
    const int left = map->_limit - (balls ? balls->shootBallCount : 0);
    if (left != _ball) {
        _ball = left;
        _txtBall->setText(UIKit::number(left));
    }
}

void UIChallenge::onEnable()
{
    follow();
    _txtBestScore->setText(UIKit::number(PlayerInfo::Instance().challengeBestScore()));
    // The number and its label go back to 0 together, because scoreChanged() returns early on an
    // equal score and would leave an old text standing.
    _score = 0;
    _txtScore->setText("0");
    if (GameSession* s = session())
        scoreChanged(s->score(), s->enemyScore());
    refreshBalls();
    _wind.show();
}

void UIChallenge::scoreChanged(int mine, int)
{
    if (mine == _score)
        return;
    _score = mine;
    _txtScore->setText(UIKit::number(_score));
    // Only the label follows a new record here; the profile's best score is not written.
    if (_score >= PlayerInfo::Instance().challengeBestScore())
        _txtBestScore->setText(_txtScore->text());
}

void UIChallenge::update()
{
    refreshBalls();
    _wind.dim();
}
