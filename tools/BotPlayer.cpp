#include "tools/BotPlayer.h"

#include <optional>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Bezier.h"
#include "core/Game.h"
#include "core/GameLayers.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/ObstacleKinds.h"
#include "engine/input/ScriptedInput.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "services/Def.h"
#include "targets/Obstacle.h"
#include "core/UIScreens.h"
#include "engine/ui/EventSystem.h"
#include "profile/PlayerInfo.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/popups/UITutorialPopup.h"

namespace {

constexpr int POWER = 5;
constexpr float STEP = 0.02f;
// Limits a simulated flight to 400 steps of 0.02, which is 8 seconds.
constexpr int MAX_STEPS = 400;

// Casts a ray through a viewport point against the aiming layer, trigger colliders included, and
// raises the hit by 0.3 on y. Empty without a main camera or a hit, and that failure passes up
// through predict and aim.
std::optional<glm::vec3> aimPoint(glm::vec2 screen)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return std::nullopt;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(camera->viewportPointToRay(screen), hit, engine::Physics::INF,
                                  GameLayers::mask(GameLayers::RAYCAST_TARGET), engine::QueryTriggerInteraction::COLLIDE))
        return std::nullopt;
    return hit.point + glm::vec3(0.0f, 0.3f, 0.0f);
}

// The prediction is given no ball, so the first live one with a body supplies the drag for all.
// With none the drag is 0 and the damping factor becomes 1.
float ballDrag()
{
    if (BallManager* balls = BallManager::Instance()) {
        for (const auto& ref : balls->balls()) {
            if (Ball* b = ref.get(); b && b->rBody())
                return b->rBody()->drag();
        }
    }
    return 0.0f;
}

glm::vec3 colliderCenter(engine::GameObject& go)
{
    if (auto* c = go.getComponentInChildren<engine::Collider>())
        return c->bounds().center;
    return go.transform().position();
}

} // namespace

std::string BotPlayer::Result::json() const
{
    nlohmann::ordered_json j;
    j["cleared"] = cleared;
    j["balls"] = balls;
    j["hits"] = hits;
    j["perfect"] = perfect;
    j["score"] = score;
    j["seconds"] = std::round(static_cast<double>(seconds) * 100.0) / 100.0;
    if (!cleared && !standing.empty())
        j["standing"] = standing;
    return j.dump();
}

std::string BotPlayer::Result::matchJson(const std::string& mode, const char* first, const char* second) const
{
    nlohmann::ordered_json j;
    j["mode"] = mode;
    j["score"] = score;
    j["enemyScore"] = enemyScore;
    // The popup is tested first because isWin keeps its default when no result arrived and then
    // says nothing about the winner.
    j["winner"] = popup.empty() ? "none" : isWin == Def::WIN ? first : isWin == Def::LOSE ? second : "draw";
    j["turns"] = turns;
    j["seconds"] = std::round(static_cast<double>(seconds) * 100.0) / 100.0;
    return j.dump();
}

std::optional<glm::vec3> BotPlayer::predict(const glm::vec3& start, glm::vec2 screen, float targetZ, float* seconds)
{
    const std::optional<glm::vec3> end = aimPoint(screen);
    if (!end)
        return std::nullopt;
    Game* game = Game::Instance();
    const bool windApplies = game && !game->session().isFireball() && !game->session().isFreeze();
    const float shift = windApplies ? Ball::windShift(game->session().wind(), end->z) : 0.0f;
    const Ball::Path path = Ball::makePath(start, *end, POWER, shift);
    // The ball's own steering, step by step, with the body's drag.
    const float damp = 1.0f / (1.0f + ballDrag() * STEP);
    glm::vec3 pos = start;
    float percent = 0.0f;
    int i = 0;
    for (; i < MAX_STEPS && percent < 1.0f; ++i) {
        percent = Ball::advancePercent(percent, POWER, path, STEP);
        const glm::vec3 next = pos + Ball::STEER * (Bezier::GetPosition(path, percent) - pos) * damp * STEP;
        if (next.z >= targetZ && pos.z < targetZ) {
            const float t = (targetZ - pos.z) / (next.z - pos.z);
            if (seconds)
                *seconds = (static_cast<float>(i) + t) * STEP;
            return glm::mix(pos, next, t);
        }
        pos = next;
    }
    // The path ended short of the depth: the ball is there when it does.
    if (seconds)
        *seconds = static_cast<float>(i) * STEP;
    return pos; // never reached the depth: the miss shows in the distance
}

// Searches for the screen point whose predicted flight misses the target by nothing in x and y,
// using Newton's method with measured slopes. The search starts at the target's own place on the
// screen, but no lower than 0.3.
std::optional<BotPlayer::Aim> BotPlayer::aim(const glm::vec3& start, const glm::vec3& target)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return std::nullopt;
    const glm::vec3 guess = camera->worldToViewportPoint(target);
    glm::vec2 s(guess.x, std::max(guess.y, 0.3f));
    float seconds = 0.0f;
    // Gives the miss in x and y at the target's depth. Each successful call also overwrites
    // seconds, including the probes beside s, so the chosen point has to be evaluated once more at
    // the end.
    auto residual = [&](glm::vec2 at) -> std::optional<glm::vec2> {
        auto p = predict(start, at, target.z, &seconds);
        if (!p)
            return std::nullopt;
        return glm::vec2(p->x - target.x, p->y - target.y);
    };
    std::optional<glm::vec2> r = residual(s);
    for (int i = 0; i < 12 && r && glm::length(*r) > 0.005f; ++i) {
        constexpr float H = 1e-3f;
        auto rx = residual(s + glm::vec2(H, 0.0f));
        auto ry = residual(s + glm::vec2(0.0f, H));
        if (!rx || !ry)
            break;
        // The two columns say how the miss changes per unit of screen x and screen y.
        const glm::vec2 cx = (*rx - *r) / H, cy = (*ry - *r) / H;
        const float det = cx.x * cy.y - cy.x * cx.y;
        // A determinant near zero means the two probes move the miss along the same line or hardly
        // at all. The step would be unbounded, so the search keeps the point it has.
        if (std::abs(det) < 1e-9f)
            break;
        // Solves the 2x2 system by Cramer's rule. With cx = (10, 0), cy = (0, 5) and a miss of
        // (0.2, 0.1), det is 50 and delta is (0.02, 0.02), which is then subtracted from s.
        glm::vec2 delta((cy.y * r->x - cy.x * r->y) / det, (-cx.y * r->x + cx.x * r->y) / det);
        // Newton step, kept short so a kink in the aiming surface cannot throw it off the screen.
        const float len = glm::length(delta);
        if (len > 0.1f)
            delta *= 0.1f / len;
        s -= delta;
        // The release has to stay on the screen and above the ready line, because the swipe ends
        // exactly at this point.
        s = glm::clamp(s, glm::vec2(0.01f, BallManager::READY_LINE + 0.02f), glm::vec2(0.99f, 0.99f));
        r = residual(s);
    }
    if (!r)
        return std::nullopt;
    r = residual(s); // the flight time of the final release
    if (!r)
        return std::nullopt;
    // A search that stopped early still returns its point; the miss tells the caller how good it
    // is.
    return Aim{s, start, target, glm::length(*r), seconds};
}

// Collects what can be aimed at now. Kinds without an aimAt function are passed over, and one
// obstacle may add several pieces. The pieces hold plain pointers into the world, so the list is
// built anew for each throw and should not be kept across frames.
std::vector<BotPlayer::Piece> BotPlayer::pieces()
{
    std::vector<Piece> out;
    std::vector<engine::GameObject*> found;
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>()) {
        const ObstacleKind* kind = ObstacleKinds::find(o->_obstacleType);
        if (!kind || !kind->aimAt)
            continue;
        found.clear();
        kind->aimAt(o->gameObject(), found);
        for (engine::GameObject* piece : found)
            out.push_back({piece, kind, colliderCenter(*piece)});
    }
    return out;
}

std::vector<std::string> BotPlayer::standingTargets()
{
    std::vector<std::string> out;
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>()) {
        if (!o->isActiveAndEnabled() || !ObstacleKinds::isTarget(o->_obstacleType))
            continue;
        const ObstacleKind* kind = ObstacleKinds::find(o->_obstacleType);
        const glm::vec3 p = o->_resetPos;
        char where[96];
        std::snprintf(where, sizeof where, " at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        out.push_back(std::string(kind ? kind->name : "target") + where);
    }
    return out;
}

std::vector<glm::vec3> BotPlayer::targets()
{
    std::vector<glm::vec3> out;
    for (const Piece& p : pieces())
        out.push_back(p.at);
    return out;
}

std::optional<BotPlayer::Aim> BotPlayer::aimAt(const glm::vec3& start, const Piece& piece)
{
    if (!piece.kind || !piece.kind->lead)
        return aim(start, piece.at);
    // Lead the piece: aim where it will be after the flight, then again with that flight's time.
    const glm::vec3 offset = piece.at - piece.object->transform().position();
    float lead = RELEASE_SECONDS + 0.3f;
    std::optional<Aim> a;
    // The lead starts at 0.06 + 0.3 = 0.36 seconds. If the aim then gives a flight of 0.5, the
    // next lead is 0.56; a second flight of 0.505 gives 0.565, within 0.01, and the loop stops.
    // Three rounds is the limit.
    for (int i = 0; i < 3; ++i) {
        const std::optional<glm::vec3> ahead = piece.kind->lead(*piece.object, lead);
        if (!ahead)
            return std::nullopt;
        a = aim(start, *ahead + offset);
        if (!a)
            return std::nullopt;
        const float next = RELEASE_SECONDS + a->seconds;
        if (std::abs(next - lead) < 0.01f)
            break;
        lead = next;
    }
    // The last aim was made for `lead`; it must still find the piece there at the flight it gives.
    if (!piece.kind->lead(*piece.object, RELEASE_SECONDS + a->seconds))
        return std::nullopt;
    return a;
}

// Picks the waiting ball nearest to the middle, x = 0, among active balls that are not shot, carry
// no power and lie within the ready area. Null when there is none.
Ball* BotPlayer::readyBall(bool stillOnly) const
{
    BallManager* balls = BallManager::Instance();
    if (!balls)
        return nullptr;
    Ball* best = nullptr;
    for (const auto& ref : balls->balls()) {
        Ball* b = ref.get();
        if (!b || !b->gameObject().activeInHierarchy() || b->isShoot() || b->power() != 0)
            continue;
        const float x = b->transform().position().x;
        if (std::abs(x) > Def::READY_AREA_LIMIT_X)
            continue;
        // Rolling slowly is still enough: it moves less than a centimetre before the release.
        if (stillOnly && b->rBody() && glm::length(b->rBody()->velocity()) > 0.3f)
            continue;
        if (!best || std::abs(x) < std::abs(best->transform().position().x))
            best = b;
    }
    return best;
}

// True when no ball is following its path and no unshot ball is moving. A shot ball that has left
// its path may still roll without holding up the next throw.
bool BotPlayer::settled() const
{
    BallManager* balls = BallManager::Instance();
    if (!balls)
        return false;
    for (const auto& ref : balls->balls()) {
        Ball* b = ref.get();
        if (!b || !b->gameObject().activeInHierarchy())
            continue;
        if (b->isFollowingPath())
            return false;
        if (!b->isShoot() && b->rBody() && glm::length(b->rBody()->velocity()) > 0.05f)
            return false;
    }
    return true;
}

// Queues a touch of three frames: down on the ball, moved to the release point, lifted there. The
// aim must come from aim(), which gives nothing without a main camera. The lambdas copy their
// points because they run after this function has returned.
void BotPlayer::swipe(const Aim& a)
{
    engine::Camera* camera = engine::Camera::main();
    const glm::vec3 from = camera->worldToViewportPoint(a.start);
    engine::ScriptedInput& input = engine::ScriptedInput::get();
    // Straight from the ball to above the ready line, so the ball is never steered sideways,
    // and fast enough for full power.
    const glm::vec2 down(from.x, from.y), up = a.screen;
    input.queueFrame([=] { engine::Input::feedTouch(0, engine::TouchPhase::BEGAN, engine::ScriptedInput::toPixels(down)); });
    input.queueFrame([=] { engine::Input::feedTouch(0, engine::TouchPhase::MOVED, engine::ScriptedInput::toPixels(up)); });
    input.queueFrame([=] { engine::Input::feedTouch(0, engine::TouchPhase::ENDED, engine::ScriptedInput::toPixels(up)); });
}

BotPlayer::Try BotPlayer::tryThrow()
{
    Game* game = Game::Instance();
    if (!game)
        return Try::NOT_READY;
    // A level's first start holds the game under its mission popup: the bot taps it away as a
    // player does. A lesson that throws by itself runs to its end; the throw lesson of level 1
    // waits for the bot's own first throw.
    if (UIScreen* top = UIManager::Instance().topPopup()) {
        const std::string& name = top->gameObject().name();
        if (name == UIScreens::POPUP_MISSION) {
            engine::EventSystem::current().pressControl("BtnMission");
            return Try::NOT_READY;
        }
        if (name == UIScreens::POPUP_TUTORIAL && PlayerInfo::Instance().level != UITutorialPopup::THROW_LESSON_LEVEL)
            return Try::NOT_READY;
    }
    // A notice that stops play (the turn notices) or a full-screen advert is up: nothing on the
    // field moves, so no swipe either.
    if (engine::Time::timeScale() == 0.0f || engine::Time::held())
        return Try::NOT_READY;
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    // One throw a turn, and none on the online opponent's turn.
    if ((mode == GameManager::TWO_PLAYER || mode == GameManager::MULTI) &&
        (game->session().isShoot() || game->session().currentPlayer() == Def::PLAYER_MULTI))
        return Try::NOT_READY;
    // On a timed level the clock runs: the next ball goes as soon as one lies still in the
    // ready area, without waiting for the last one to land or the rack to settle.
    const bool hurry = game->isInfinityBall;
    if (engine::ScriptedInput::get().busy() || engine::Time::time() - _lastThrow < 0.5f || !(hurry || settled()))
        return Try::NOT_READY;
    Ball* ball = readyBall(hurry);
    if (!ball)
        return Try::NOT_READY;
    std::vector<Piece> candidates = pieces();
    if (candidates.empty())
        return Try::NOTHING_TO_AIM_AT;
    auto cell = [](const glm::vec3& p) { return std::pair{int(std::floor(p.x * 4)), int(std::floor(p.z * 4))}; };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Piece& a, const Piece& b) {
        return _tries[cell(a.at)] < _tries[cell(b.at)];
    });
    std::optional<Aim> best;
    glm::vec3 bestAt{0.0f};
    for (const Piece& t : candidates) {
        if (auto a = aimAt(ball->transform().position(), t); a && (!best || a->miss < best->miss)) {
            best = a;
            bestAt = t.at;
        }
        if (best && best->miss < 0.02f)
            break;
    }
    if (!best)
        return Try::NO_AIM;
    ++_tries[cell(bestAt)];
    ++_throws;
    if (onThrow)
        onThrow(_throws, *best);
    swipe(*best);
    _lastThrow = engine::Time::time();
    return Try::THROWN;
}

BotPlayer::Result BotPlayer::play(engine::HeadlessRunner& runner)
{
    Result result;
    Game* game = Game::Instance();
    if (!game)
        return result;
    std::optional<GameResult> outcome;
    const auto handle = game->gameEnded.subscribe([&](const GameResult& r) { outcome = r; });
    int player = game->session().currentPlayer();
    result.turns = 1;
    const float began = engine::Time::time();

    while (!outcome && engine::Time::time() - began < maxSeconds) {
        if (beforeFrame)
            beforeFrame();
        runner.step();
        if (outcome || !(game = Game::Instance()))
            break;
        if (game->session().currentPlayer() != player) {
            player = game->session().currentPlayer();
            ++result.turns;
        }
        if (tryThrow() == Try::NOTHING_TO_AIM_AT && engine::Time::time() - std::max(_lastThrow, began) > idleSeconds)
            break;
    }
    if (game)
        game->gameEnded.unsubscribe(handle);

    result.seconds = engine::Time::time() - began;
    if (outcome) {
        // How it ended, as the game announced it.
        result.popup = outcome->popup;
        result.cleared = outcome->won;
        result.isWin = outcome->isWin;
    }
    // The counts as the frame left them: the deciding ball's own hit may be counted after the
    // target that took it ended the game.
    if (game) {
        result.score = game->session().score();
        result.enemyScore = game->session().enemyScore();
    }
    if (BallManager* balls = BallManager::Instance()) {
        result.balls = balls->shootBallCount;
        result.hits = balls->hitCount;
        result.perfect = balls->perfectHitCount;
    }
    if (!result.cleared)
        result.standing = standingTargets();
    return result;
}
