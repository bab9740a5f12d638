/*
 * Logs a game as timed events that a replay can run again, together with a claim of how it came
 * out. begin opens a fresh file with the random position, hashes and board; throws, items and
 * touches are then appended with ticks counted from that start. ended freezes the claim and hands
 * a copy of the file to onEnded. While a replay is being played nothing is logged, though the
 * result and claim are still kept for it.
 */
#include "core/GameRecorder.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/LevelLoader.h"
#include "core/ReplayBuild.h"
#include "core/ReplayPlayer.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"

namespace {

std::uint8_t winner(int isWin)
{
    // 1 is a win, 2 a loss, and any other value counts as 3.
    return isWin == Def::WIN ? 1 : isWin == Def::LOSE ? 2 : 3;
}

} // namespace

std::uint64_t GameRecorder::contentHash(ReplayFile::Mode mode, int level)
{
    std::uint64_t h = replayHash(nullptr, 0);
    auto mix = [&](const std::string& name) {
        const auto bytes = engine::Resources::loadBytes(name, engine::ReadLimit::LEVEL);
        // The size goes in ahead of the bytes, so moving content from one file to the next changes
        // the hash. A file that cannot be read adds an all-ones size, which keeps it distinct from
        // an empty one.
        const std::uint64_t size = bytes ? bytes->size() : ~0ull;
        h = replayHash(&size, sizeof size, h);
        if (bytes)
            h = replayHash(bytes->data(), bytes->size(), h);
    };
    // Only stage games depend on level files here; other modes hash the star data alone.
    if (mode == ReplayFile::STAGE) {
        mix(LevelLoader::levelName(level));
        mix(LevelLoader::objectsName(level));
    }
    mix(Game::STAR_DATA);
    return h;
}

GameRecorder& GameRecorder::Instance()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static GameRecorder* r = new GameRecorder();
    return *r;
}

void GameRecorder::begin(ReplayFile::Mode mode, int level, const std::vector<std::uint8_t>& board)
{
    _recording = false;
    _ended = false;
    _touchDown = false;
    ++_games;
    _result = {};
    _began = engine::Time::timeAsDouble();
    // When the replay player takes this game, the file is left empty and recording stays off, so a
    // replay does not record itself.
    if (ReplayPlayer::Instance().beginGame(mode, level)) {
        _file = {};
        return;
    }
    // A game in a process nobody seeded gets a seed of its own: the device's start is unknown.
    if (!engine::Random::seeded())
        engine::Random::setSeed(std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32));
    // Must come after the seeding above and before the game draws again: seed and draw count
    // together mark where in the random stream this game starts.
    const engine::Random::Position at = engine::Random::position();
    _file = {};
    _file.version = engine::Application::version();
    _file.codeHash = ReplayBuild::codeHash();
    _file.contentHash = contentHash(mode, level);
    _file.mode = mode;
    _file.level = static_cast<std::uint32_t>(std::max(level, 0));
    _file.ballDesign = static_cast<std::uint8_t>(std::clamp(PlayerInfo::Instance().equipBall(), 0, 255));
    _file.seed = at.seed;
    _file.draws = at.draws;
    _file.board = board;
    _recording = true;
    if (onBegin)
        onBegin(mode, level);
}

std::uint32_t GameRecorder::tick() const
{
    const double t = (engine::Time::timeAsDouble() - _began) * TICKS_PER_SECOND;
    // Rounds to the nearest tick; a time before the start gives 0 rather than a wrapped unsigned
    // value.
    return t <= 0.0 ? 0u : static_cast<std::uint32_t>(std::lround(t));
}

void GameRecorder::throwMade(int side, int ball, int power, glm::vec2 screen)
{
    // The event limit is shared by throws, items and touches; once it is reached, further events
    // are dropped and the recording goes on.
    if (!_recording || _file.events.size() >= ReplayFile::MAX_EVENTS)
        return;
    ReplayFile::Event e;
    e.tick = tick();
    e.kind = ReplayFile::THROW;
    e.side = static_cast<std::uint8_t>(side == 1 ? 1 : 0);
    e.power = static_cast<std::uint8_t>(std::clamp(power, 1, 5));
    e.ball = static_cast<std::uint32_t>(std::max(ball, 0));
    e.x = std::clamp(screen.x, 0.0f, 1.0f);
    e.y = std::clamp(screen.y, 0.0f, 1.0f);
    // The score as it stands before this throw counts, so call this before the ball can hit
    // anything.
    if (Game* game = Game::Instance())
        e.scoreBefore = game->session().score();
    _file.events.push_back(e);
}

void GameRecorder::itemUsed(ReplayFile::Kind kind, int side)
{
    if (!_recording || _file.events.size() >= ReplayFile::MAX_EVENTS)
        return;
    ReplayFile::Event e;
    e.tick = tick();
    e.kind = kind;
    e.side = static_cast<std::uint8_t>(side == 0 ? 0 : 1);
    _file.events.push_back(e);
    // A continue reopens an ended game: take() works from the live state again until ended() is
    // called once more.
    if (kind == ReplayFile::CONTINUE)
        _ended = false;
}

void GameRecorder::touchSeen(bool down)
{
    // Only changes are stored, so it can be called every frame: down, down, up gives two events.
    if (!_recording || down == _touchDown || _file.events.size() >= ReplayFile::MAX_EVENTS)
        return;
    _touchDown = down;
    ReplayFile::Event e;
    e.tick = tick();
    e.kind = ReplayFile::TOUCH;
    e.side = down ? 1 : 0;
    _file.events.push_back(e);
}

void GameRecorder::ended(const GameResult& result)
{
    _result = result;
    // The flag and the claim must both be set before take() below, which returns the stored claim
    // only for an ended game. Recording is left on, so a continued game keeps adding to the same
    // file and reports again at its next end.
    _ended = true;
    // Game time of the frame or the fixed step that ended it: the same in a replay of it.
    _claim = claimOf(result, engine::Time::timeAsDouble() - _began);
    if (_recording && onEnded)
        onEnded(take(), result);
}

ReplayFile::Claim GameRecorder::claimOf(const GameResult& r, double seconds)
{
    ReplayFile::Claim c;
    c.cleared = r.won;
    c.score = r.score;
    c.enemyScore = r.enemyScore;
    c.stars = static_cast<std::uint8_t>(std::clamp(r.stars, 0, 3));
    if (r.mode == GameResult::TWO_PLAYER || r.mode == GameResult::MULTI)
        c.winner = winner(r.isWin);
    // Negative counts become 0, since the cast to unsigned would turn them into huge ones.
    c.balls = static_cast<std::uint32_t>(std::max(r.shots, 0));
    // Hundredths of a second, rounded: 12.34 seconds becomes 1234.
    c.centiseconds = seconds <= 0.0 ? 0u : static_cast<std::uint32_t>(std::lround(seconds * 100.0));
    return c;
}

ReplayFile GameRecorder::take() const
{
    // Works on a copy, so taking the file midway leaves the running recording untouched.
    ReplayFile f = _file;
    if (_ended) {
        f.claim = _claim;
        return f;
    }
    // Not ended (the game was given up): the game as it stands.
    GameResult now;
    // Only scores, balls thrown and elapsed time are filled in; everything else in the claim comes
    // from a default result.
    if (Game* game = Game::Instance()) {
        now.score = game->session().score();
        now.enemyScore = game->session().enemyScore();
    }
    if (BallManager* balls = BallManager::Instance())
        now.shots = balls->shootBallCount;
    f.claim = claimOf(now, engine::Time::timeAsDouble() - _began);
    return f;
}
