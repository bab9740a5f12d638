/*
 * Lays out the stage HUD and redraws it by polling Game and LevelLoader every frame. Each level
 * runs on one of two limits, and Game's isInfinityBall picks it: set, the clock counts and balls
 * are endless; clear, balls count and time is endless. The side that does not count is greyed and
 * shows the infinity sign in place of its number. onEnable() chooses the item button and draws the
 * wind once, while refresh() handles everything that changes during play.
 */
#include "ui/screens/UIStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "profile/PlayerInfo.h"
#include "ui/kit/CurrencyCounter.h"
#include "ui/kit/ItemCounter.h"
#include "ui/kit/UIKit.h"

using namespace engine;

namespace {

// A counter box of the top row: a dark frame, an icon on its left and a number beside it.
Image* counterBox(const char* name, Transform* parent, float x, const char* icon, Text** number)
{
    // The row places these boxes 232 apart, so a width of 210 leaves a gap of 22 between
    // neighbours. The number label goes back through the out pointer, letting the time box restyle
    // it.
    Image* box = UIKit::frame(name, parent, "hud_box");
    UIKit::place(*box, {0.5f, 1.0f}, {x, -112.0f}, {210.0f, 92.0f});
    Image* i = UIKit::picture("Icon", &box->transform(), icon);
    UIKit::place(*i, {0.0f, 0.5f}, {10.0f, 0.0f}, {68.0f, 68.0f});
    Text* t = UIKit::label("Txt", &box->transform(), 0, 46, UIKit::WHITE);
    UIKit::place(*t, {1.0f, 0.5f}, {-12.0f, 0.0f}, {124.0f, 80.0f});
    t->setAlignment(Text::Anchor::MIDDLE_CENTER);
    *number = t;
    return box;
}

} // namespace

std::string UIStage::secondsText(float remaining)
{
    // Clamping comes before the floor, so a clock that has run past the limit reads "0" and not
    // "-1".
    return std::to_string(static_cast<int>(std::floor(std::max(0.0f, remaining))));
}

std::string UIStage::fractionText(float remaining)
{
    remaining = std::max(0.0f, remaining);
    // The cap stops rounding from reaching a whole second. With 9.997 left the part is 0.997,
    // which "%.2f" would print as "1.00", giving ".00" beside the 9; capped, it gives ".99". It
    // also keeps the text to one digit before the point, which the return below relies on.
    const float part = std::min(remaining - std::floor(remaining), 0.99f);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", part);
    return buf + 1; // no leading zero: ".25"
}

UIStage* UIStage::build(Transform* parent)
{
    GameObject* root = UIKit::object("StageUI", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIStage>();

    Text* score = nullptr;
    Image* target = counterBox("ScoreBox", &root->transform(), -232.0f, "icon_target", &score);
    p->_imgScore = target;
    p->_txtScore = score;
    p->_sprScoreNormal = UIKit::sprite("hud_box");
    p->_sprScoreHard = UIKit::sprite("hud_box_hard");
    p->_sprScoreHardJa = p->_sprScoreHard;

    Text* balls = nullptr;
    Image* ballBox = counterBox("BallBox", &root->transform(), 0.0f, "icon_ball", &balls);
    p->_ballBg = ballBox;
    p->_txtBall = balls;
    Image* ballInf = UIKit::picture("ImgBallInfinity", &ballBox->transform(), "icon_infinity");
    UIKit::place(*ballInf, {1.0f, 0.5f}, {-40.0f, 0.0f}, {64.0f, 64.0f});
    p->_imgBallInfinity = ballInf;

    Text* sec = nullptr;
    Image* timeBox = counterBox("TimeBox", &root->transform(), 232.0f, "icon_clock", &sec);
    p->_timeBg = timeBox;
    // Here the box's number holds just the whole seconds: narrowed, moved left and right-aligned
    // against the smaller left-aligned fraction, so the two labels read as one figure such as
    // "9.60".
    sec->getComponent<RectTransform>()->setSizeDelta({70.0f, 80.0f});
    sec->getComponent<RectTransform>()->setAnchoredPosition({-62.0f, 0.0f});
    sec->setAlignment(Text::Anchor::MIDDLE_RIGHT);
    p->_txtTime_sec = sec;
    Text* msec = UIKit::label("TxtTimeMsec", &timeBox->transform(), 0, 30, UIKit::WHITE);
    UIKit::place(*msec, {1.0f, 0.5f}, {-8.0f, -6.0f}, {54.0f, 60.0f});
    msec->setAlignment(Text::Anchor::MIDDLE_LEFT);
    p->_txtTime_msec = msec;
    Image* timeInf = UIKit::picture("ImgTimeInfinity", &timeBox->transform(), "icon_infinity");
    UIKit::place(*timeInf, {1.0f, 0.5f}, {-40.0f, 0.0f}, {64.0f, 64.0f});
    p->_imgTImeInfinity = timeInf;

    p->_wind.build(&root->transform());

    // The diamonds the items are paid with, at the top right; a touch opens the shop.
    CurrencyCounter* dia = CurrencyCounter::build("HudDiamond", &root->transform(), CurrencyCounter::DIAMOND, 170.0f);
    UIKit::place(*dia, {1.0f, 1.0f}, {-14.0f, -14.0f}, {170.0f, 56.0f});

    // Both item buttons are built in every stage panel; onEnable() shows one and hides the other.
    p->_itemFireball = &ItemCounter::build("ItemFireball", &root->transform(), ItemCounter::ITEM_FIREBALL)->gameObject();
    p->_itemFreeze = &ItemCounter::build("ItemFreeze", &root->transform(), ItemCounter::ITEM_FREEZE)->gameObject();
    return p;
}

void UIStage::awake()
{
    if (GameManager::Instance().myLanguage() == "ja")
        _sprScoreHard = _sprScoreHardJa;
}

void UIStage::onEnable()
{
    Game* game = Game::Instance();
    // With no game the level counts as a ball-limited one, so the fireball is shown. refresh()
    // never revisits this choice, so the level's kind has to be set before the panel is enabled.
    const bool timed = game && game->isInfinityBall;
    UIKit::setShown(_itemFireball.get(), !timed);
    UIKit::setShown(_itemFreeze.get(), timed);
    _wind.show();
    refresh();
}

void UIStage::refresh()
{
    Game* game = Game::Instance();
    LevelLoader* map = LevelLoader::Instance();
    // Without both the game and the map nothing can be worked out, so the panel keeps what it last
    // showed.
    if (!game || !map)
        return;
    const bool timed = game->isInfinityBall;
    if (_imgScore)
        _imgScore->setSprite(map->_isHardMode ? _sprScoreHard : _sprScoreNormal);

    if (const int targets = game->getTargetCount(); targets != _score) {
        _score = targets;
        _txtScore->setText(UIKit::number(targets));
    }

    // White marks the limit that counts and grey the one that does not; the time box below takes
    // the opposite colours.
    const glm::vec4 ballColor = timed ? UIKit::GREY : UIKit::WHITE;
    UIKit::tint(_ballBg.get(), ballColor);
    UIKit::tint(_txtBall.get(), ballColor);
    UIKit::tint(_imgBallInfinity.get(), ballColor);
    UIKit::setShown(_txtBall.get(), !timed);
    UIKit::setShown(_imgBallInfinity.get(), timed);

    const glm::vec4 timeColor = timed ? UIKit::WHITE : UIKit::GREY;
    // The casts give images and texts one common pointer type, which the braced list needs.
    for (Graphic* g : {static_cast<Graphic*>(_timeBg.get()), static_cast<Graphic*>(_txtTime_sec.get()),
                       static_cast<Graphic*>(_txtTime_msec.get()), static_cast<Graphic*>(_imgTImeInfinity.get())})
        UIKit::tint(g, timeColor);
    UIKit::setShown(_txtTime_sec.get(), timed);
    UIKit::setShown(_txtTime_msec.get(), timed);
    UIKit::setShown(_imgTImeInfinity.get(), !timed);

    if (timed) {
        // _limit is read as seconds here and as a number of balls in the other branch. With a
        // limit of 60 and 50.4 seconds played, 9.6 remain, shown as "9" and ".60". Once time is up
        // the clamped value stays 0, so the labels are no longer rewritten.
        const float r = std::max(0.0f, static_cast<float>(map->_limit) - game->playTime());
        if (r != _time) {
            _time = r;
            _txtTime_sec->setText(secondsText(r));
            _txtTime_msec->setText(fractionText(r));
        }
    } else {
        BallManager* balls = game->ballManager();
        // A limit of 10 with 3 balls shot leaves 7. While there is no ball manager nothing counts
        // as shot, so the full limit shows.
        const int left = map->_limit - (balls ? balls->shootBallCount : 0);
        if (left != _ball) {
            _ball = left;
            _txtBall->setText(UIKit::number(left));
        }
    }
    // show() ran once on enabling; the transparency is checked every frame because an item can
    // change it during play.
    _wind.dim();
}
