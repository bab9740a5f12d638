/*
 * Feeds a recorded game back into the running one. start arms a file, beginGame puts back the
 * random state and board and sets the time origin, and frame then hands over each event whose tick
 * has come. Differences from the file are noted without stopping playback, and only the first is
 * kept, since later ones may just follow from it.
 */
#include "core/ReplayPlayer.h"

#include <cmath>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"

namespace {

// A swipe takes a frame to land on the ball, one to move and one to lift: no two throws of a
// player come closer than this.
constexpr std::uint32_t MIN_THROW_TICKS = 2;

} // namespace

ReplayPlayer& ReplayPlayer::Instance()
{
    // Allocated and not deleted, so it stays valid while other statics are destroyed at exit.
    static ReplayPlayer* p = new ReplayPlayer();
    return *p;
}

void ReplayPlayer::start(const ReplayFile& file)
{
    _file = file;
    _next = 0;
    _playing = true;
    _begun = false;
    _divergence.clear();
}

void ReplayPlayer::stop()
{
    // The file, the position and the divergence stay, so they can still be read after the replay.
    _playing = false;
    _begun = false;
}

bool ReplayPlayer::beginGame(ReplayFile::Mode mode, int level)
{
    if (!_playing)
        return false;
    if (_begun) {
        // Another game after the replay's: the replay is over and that game is the player's.
        stop();
        return false;
    }
    // A game of another mode or level is still played, but the mismatch is already on record as
    // the first divergence.
    if (mode != _file.mode || static_cast<std::uint32_t>(level) != _file.level)
        _divergence = std::string("the game began as ") + ReplayFile::modeName(mode) + " " + std::to_string(level) +
                      ", the replay is of " + ReplayFile::modeName(_file.mode) + " " + std::to_string(_file.level);
    engine::Random::restore({_file.seed, _file.draws});
    GameManager& gm = GameManager::Instance();
    // A board is copied over the dealt one only when the sizes match, so the copy cannot run past
    // the list.
    if (!_file.board.empty() && _file.board.size() == gm.panelNumList.size())
        std::copy(_file.board.begin(), _file.board.end(), gm.panelNumList.begin());
    // Ticks are counted from this moment.
    _began = engine::Time::timeAsDouble();
    _begun = true;
    _next = 0;
    _fingerDown = false;
    return true;
}

int ReplayPlayer::throwNumber(std::size_t event) const
{
    int n = 0;
    // Counts throws up to and including `event`. For throw, touch, throw, index 2 gives 2, and
    // index 1 gives 1, the throw before the touch.
    for (std::size_t i = 0; i <= event && i < _file.events.size(); ++i)
        n += _file.events[i].kind == ReplayFile::THROW ? 1 : 0;
    return n;
}

void ReplayPlayer::frame()
{
    if (!_playing || !_begun || !Game::Instance())
        return;
    const double t = (engine::Time::timeAsDouble() - _began) * GameRecorder::TICKS_PER_SECOND;
    // Rounds to the nearest tick, so 7.6 counts as tick 8 and 7.4 as tick 7.
    const auto tick = t <= 0.0 ? 0u : static_cast<std::uint32_t>(std::lround(t));
    // A long frame gives several events at once, in file order. An event not yet due holds back
    // those behind it.
    while (_next < _file.events.size() && _file.events[_next].tick <= tick) {
        // give uses _next as the index of this event, so it must move on only afterwards.
        give(_file.events[_next]);
        ++_next;
    }
}

void ReplayPlayer::give(const ReplayFile::Event& e)
{
    Game* game = Game::Instance();
    auto diverge = [&](const std::string& why) {
        if (_divergence.empty())
            _divergence = why;
    };
    const std::string where = "throw " + std::to_string(throwNumber(_next)) + " (tick " + std::to_string(e.tick) + ")";
    switch (e.kind) {
    case ReplayFile::THROW: {
        // Looks back for the last throw of the same side; the other side may throw at the same
        // time. Throws at ticks 240 and 241 are 1 apart and diverge, 240 and 242 pass. The
        // subtraction relies on events being in tick order.
        for (std::size_t i = _next; i-- > 0;) {
            const ReplayFile::Event& last = _file.events[i];
            if (last.kind != ReplayFile::THROW || last.side != e.side)
                continue;
            if (e.tick - last.tick < MIN_THROW_TICKS)
                diverge(where + ": " + std::to_string(e.tick - last.tick) + " tick(s) after the last throw, faster than a swipe");
            break;
        }
        // Checked before the ball is thrown, so a difference stems from what came earlier: at
        // throw 3 the message names throw 2, at throw 1 the beginning of the level.
        if (game->session().score() != e.scoreBefore) {
            const int n = throwNumber(_next);
            diverge((n > 1 ? "throw " + std::to_string(n - 1) + " came out another way" : std::string("the level began another way")) +
                    ": score " + std::to_string(game->session().score()) + " before throw " + std::to_string(n) + " (tick " +
                    std::to_string(e.tick) + "), the file has " + std::to_string(e.scoreBefore));
        }
        BallManager* balls = BallManager::Instance();
        // Null means the throw was accepted, any other text is the reason for refusal.
        if (const char* refused = balls ? balls->throwRecorded(e.side, static_cast<int>(e.ball), {e.x, e.y}, e.power) : "no rack")
            diverge(where + ": " + refused);
        break;
    }
    case ReplayFile::FIREBALL: game->itemFireball(); break;
    case ReplayFile::FREEZE: game->itemFreeze(); break;
    case ReplayFile::CONTINUE: game->continueGame(); break;
    case ReplayFile::TOUCH: _fingerDown = e.side != 0; break;
    default: break;
    }
}
