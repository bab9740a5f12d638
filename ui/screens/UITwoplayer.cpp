/*
 * Lays out the two score boxes and keeps turns, gauges and scores up to date, sharing its layout
 * and helpers with the online panel. onEnable() subscribes, sets the marks and draws everything
 * once. After that the two kinds of data part ways: update() polls the turn and its clock each
 * frame, while scores come in through scoreChanged(), which refreshScores() also calls to read
 * them directly.
 */
#include "ui/screens/UITwoplayer.h"

#include <algorithm>
#include <utility>

#include "services/Def.h"
#include "core/Game.h"
#include "core/Palette.h"
#include "profile/PlayerInfo.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"

using namespace engine;

float UITwoplayer::gaugeFill(float playTime)
{
    // With a limit of 10 seconds, 2.5 played gives 0.75. The clamp holds the gauge at empty when
    // the clock overruns: 12 played would otherwise give -0.2.
    return std::clamp((Def::TURN_LIMIT_TIME - playTime) / Def::TURN_LIMIT_TIME, 0.0f, 1.0f);
}

Transform* UITwoplayer::side(Transform* parent, const char* name, float x, int caption, Ref<Image>& turn,
                             Ref<Image>& gauge, Ref<Text>& score, Ref<Image>& mark, bool first)
{
    // The four references are outputs, filled with the new parts so that each caller can store
    // them in its own fields.
    Image* box = UIKit::frame(name, parent, "hud_box");
    // Under the board: at the top they hid its first row of plates.
    UIKit::place(*box, {0.5f, 1.0f}, {x, -BOARD_PANEL_TOP}, {300.0f, 120.0f});
    Image* marker = UIKit::frame("Turn", &box->transform(), "hud_turn");
    ui::stretch(marker->gameObject());
    // Reaching 8 units past the box on every side, the turn frame shows as an outline around it.
    marker->getComponent<RectTransform>()->setOffsetMin({-8.0f, -8.0f});
    marker->getComponent<RectTransform>()->setOffsetMax({8.0f, 8.0f});
    turn = marker;
    if (caption > 0) {
        Text* c = UIKit::label("Name", &box->transform(), caption, 26, {1.0f, 0.85f, 0.5f, 1.0f});
        UIKit::place(*c, {0.5f, 1.0f}, {0.0f, -4.0f}, {280.0f, 34.0f});
    }
    Text* t = UIKit::label("Score", &box->transform(), 0, 50, UIKit::WHITE);
    // The remembered scores start at 0 and scoreChanged() skips equal values, so without this a
    // 0:0 start would leave the labels blank.
    t->setText("0");
    UIKit::place(*t, {0.5f, 0.5f}, {0.0f, -4.0f}, {280.0f, 60.0f});
    score = t;
    Image* back = UIKit::frame("GaugeBack", &box->transform(), "gauge", {0.0f, 0.0f, 0.0f, 0.5f});
    UIKit::place(*back, {0.5f, 0.0f}, {0.0f, 8.0f}, {260.0f, 18.0f});
    Image* fill = UIKit::picture("Gauge", &back->transform(), "gauge", {0.45f, 0.85f, 0.35f, 1.0f});
    // Only a filled image is cut by setFillAmount(), which refreshTurns() uses to drain the gauge.
    fill->setType(Image::Type::FILLED);
    ui::stretch(fill->gameObject());
    gauge = fill;
    // The mark stands on a white badge, so it reads on the dark box in any palette.
    Image* badge = UIKit::picture("SideMark", &box->transform(), "circle");
    UIKit::place(*badge, {0.0f, 1.0f}, {26.0f, -24.0f}, {36.0f, 36.0f});
    Image* m = UIKit::picture("Mark", &badge->transform(), first ? "circle" : "mark_diamond");
    UIKit::place(*m, {0.5f, 0.5f}, {0.0f, 0.0f}, {26.0f, 26.0f});
    // Hidden until showMarks() decides. The caller receives the inner mark, not the badge, so the
    // badge has to remain its direct parent.
    badge->gameObject().setActive(false);
    mark = m;
    return &box->transform();
}

UITwoplayer* UITwoplayer::build(Transform* parent)
{
    GameObject* root = UIKit::object("TwoplayerUI", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UITwoplayer>();
    // Boxes 300 wide centred at -175 and 175 leave 50 units between them.
    side(&root->transform(), "MyBox", -175.0f, TextId::HUD_PLAYER_1, p->_myTurn, p->_myGage, p->_txtMyScore, p->_myMark, true);
    side(&root->transform(), "EnemyBox", 175.0f, TextId::HUD_PLAYER_2, p->_enemyTurn, p->_enemyGage, p->_txtEnemyScore,
         p->_enemyMark, false);
    return p;
}

void UITwoplayer::showMarks()
{
    const Palette& pal = Palette::current();
    for (auto [mark, colour] : {std::pair{_myMark.get(), pal.sideOne}, std::pair{_enemyMark.get(), pal.sideTwo}}) {
        if (!mark)
            continue;
        UIKit::tint(mark, colour);
        // The parent is the white badge, so switching it shows or hides badge and mark together.
        mark->transform().parent()->gameObject().setActive(pal.marks);
    }
}

void UITwoplayer::onEnable()
{
    follow();
    showMarks();
    PlayerInfo::Instance().setIsFirstTwoPlay(true);
    refresh();
}

void UITwoplayer::refreshTurns()
{
    Game* game = Game::Instance();
    if (!game)
        return;
    const bool mine = game->isMyTurn();
    UIKit::setShown(_myTurn.get(), mine);
    UIKit::setShown(_enemyTurn.get(), !mine);
    // One clock serves both sides, and whoever is waiting gets an empty gauge. At 4 of 10 seconds
    // in the player's own turn, the fills are 0.6 and 0.
    const float fill = gaugeFill(game->playTime());
    if (_myGage)
        _myGage->setFillAmount(mine ? fill : 0.0f);
    if (_enemyGage)
        _enemyGage->setFillAmount(mine ? 0.0f : fill);
}

void UITwoplayer::refreshScores()
{
    // With no session the labels keep their last scores.
    if (GameSession* s = session())
        scoreChanged(s->score(), s->enemyScore());
}

void UITwoplayer::scoreChanged(int mine, int theirs)
{
    // Each side is compared on its own, so a repeated announcement, or a direct read of the same
    // score, rewrites nothing.
    if (mine != _myScore) {
        _myScore = mine;
        _txtMyScore->setText(UIKit::number(_myScore));
    }
    if (theirs != _enemyScore) {
        _enemyScore = theirs;
        _txtEnemyScore->setText(UIKit::number(_enemyScore));
    }
}

void UITwoplayer::refresh()
{
    refreshTurns();
    refreshScores();
}
