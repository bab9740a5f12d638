/*
 * Connects a mode's panel to the running game session and draws the wind sign shared by such
 * panels. Following a session subscribes to its score, turn and clock signals and passes them to
 * the panel's own handlers; disabling the panel takes those subscriptions back. The wind sign is
 * built once, then set from the session's current wind and dimmed while a fireball or freeze is
 * active.
 */
#include "ui/screens/UIMode.h"

#include <cmath>
#include <cstdio>

#include "core/Game.h"
#include "core/Palette.h"
#include "ui/kit/UIKit.h"

using namespace engine;

// Drops the old subscriptions first, so it can be called again for a new session without handling
// a signal twice. With no game, the panel is left following nothing.
void UIMode::follow()
{
    onDisable();
    Game* game = Game::Instance();
    if (!game)
        return;
    GameSession& s = game->session();
    _session = &s;
    _onScore = s.scoreChanged.subscribe(*this, [this](int mine, int theirs) { scoreChanged(mine, theirs); });
    _onTurn = s.turnChanged.subscribe(*this, [this](int player) { turnChanged(player); });
    _onClock = s.clockChanged.subscribe(*this, [this](float seconds) { clockChanged(seconds); });
}

void UIMode::onDisable()
{
    // The session is remembered from follow(), so the tokens go back to the one that issued them.
    // A second call finds no session and does nothing.
    if (GameSession* s = _session.get()) {
        s->scoreChanged.unsubscribe(_onScore);
        s->turnChanged.unsubscribe(_onTurn);
        s->clockChanged.unsubscribe(_onClock);
    }
    _session.reset();
}

std::string UIMode::windText(float wind)
{
    char buf[32];
    // The sign is dropped because the arrow shows the direction: -2.34 becomes "2.3m/s".
    std::snprintf(buf, sizeof buf, "%.1fm/s", std::abs(wind));
    return buf;
}

void UIMode::Wind::build(Transform* parent)
{
    _sprWindRight = UIKit::sprite("wind_right");
    _sprWindLeft = UIKit::sprite("wind_left");
    _sprPlainRight = UIKit::sprite("wind_right_plain");
    _sprPlainLeft = UIKit::sprite("wind_left_plain");
    Image* bg = UIKit::picture("WindBg", parent, "wind_right");
    // Low at the left, across from the item button: up in the sky it lay over the can pyramids.
    UIKit::place(*bg, {0.0f, 0.0f}, {130.0f, 272.0f}, {220.0f, 72.0f});
    _windBg = bg;
    Text* t = UIKit::label("TxtWind", &bg->transform(), 0, 30, UIKit::WHITE);
    ui::stretch(t->gameObject());
    _txtWind = t;
    Image* stop = UIKit::picture("WindStop", &bg->transform(), "icon_stop");
    UIKit::place(*stop, {0.0f, 0.5f}, {-10.0f, 0.0f}, {56.0f, 56.0f});
    _windStop = stop;
}

void UIMode::Wind::show()
{
    Game* game = Game::Instance();
    if (!game || !_windBg)
        return;
    UIKit::setShown(_windBg.get(), game->session().wind() != 0.0f);
    // The plain arrows are used only when the palette asks for marks and both sprites exist;
    // otherwise the normal pair stays.
    const bool plain = Palette::current().marks && _sprPlainLeft && _sprPlainRight;
    const bool left = game->session().wind() < 0.0f;
    _windBg->setSprite(plain ? (left ? _sprPlainLeft : _sprPlainRight) : (left ? _sprWindLeft : _sprWindRight));
    UIKit::tint(_windBg.get(), plain ? Palette::current().windSign : UIKit::WHITE);
    if (_txtWind) {
        _txtWind->setText(windText(game->session().wind()));
        // The number sits in the pill, clear of the arrow head.
        auto* rt = _txtWind->getComponent<RectTransform>();
        // Clears the inset left by the previous wind. Without it, a change of direction would keep
        // both insets and squeeze the number from both sides.
        rt->stretchToParent();
        if (game->session().wind() < 0.0f)
            rt->setOffsetMin({60.0f, 0.0f});
        else
            rt->setOffsetMax({-60.0f, 0.0f});
    }
}

void UIMode::Wind::dim()
{
    Game* game = Game::Instance();
    if (!game)
        return;
    const bool off = game->session().isFireball() || game->session().isFreeze();
    const float alpha = off ? 0.5f : 1.0f;
    const glm::vec4 sign = Palette::current().marks ? Palette::current().windSign : UIKit::WHITE;
    // Tinting replaces the whole colour, so the sign's own colour is worked out again and only its
    // alpha is halved.
    UIKit::tint(_windBg.get(), {glm::vec3(sign), alpha});
    UIKit::tint(_txtWind.get(), {1.0f, 1.0f, 1.0f, alpha});
    UIKit::setShown(_windStop.get(), off);
}
