#include "tools/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Bezier.h"
#include "core/Game.h"
#include "core/GameLayers.h"
#include "core/GameManager.h"
#include "core/Maptool.h"
#include "core/ObstacleKinds.h"
#include "engine/input/ScriptedInput.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "services/Def.h"
#include "targets/Obstacle.h"

namespace {

constexpr int POWER = 5;
constexpr float STEP = 0.02f;
constexpr int MAX_STEPS = 400;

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
    return j.dump();
}

std::optional<glm::vec3> BotPlayer::predict(const glm::vec3& start, glm::vec2 screen, float targetZ, float* seconds)
{
    const std::optional<glm::vec3> end = aimPoint(screen);
    if (!end)
        return std::nullopt;
    Game* game = Game::Instance();
    const bool windApplies = game && !game->isFireball && !game->isFreeze;
    const float shift = windApplies ? Ball::windShift(game->wind, end->z) : 0.0f;
    const Ball::Path path = Ball::makePath(start, *end, POWER, shift);
    // The ball's own steering, step by step, with the body's drag.
    const float damp = 1.0f / (1.0f + ballDrag() * STEP);
    glm::vec3 pos = start;
    float percent = 0.0f;
    for (int i = 0; i < MAX_STEPS && percent < 1.0f; ++i) {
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
    if (seconds)
        *seconds = static_cast<float>(MAX_STEPS) * STEP;
    return pos; // never reached the depth: the miss shows in the distance
}

std::optional<BotPlayer::Aim> BotPlayer::aim(const glm::vec3& start, const glm::vec3& target)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return std::nullopt;
    const glm::vec3 guess = camera->worldToViewportPoint(target);
    glm::vec2 s(guess.x, std::max(guess.y, 0.3f));
    auto residual = [&](glm::vec2 at) -> std::optional<glm::vec2> {
        auto p = predict(start, at, target.z);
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
        const glm::vec2 cx = (*rx - *r) / H, cy = (*ry - *r) / H;
        const float det = cx.x * cy.y - cy.x * cx.y;
        if (std::abs(det) < 1e-9f)
            break;
        glm::vec2 delta((cy.y * r->x - cy.x * r->y) / det, (-cx.y * r->x + cx.x * r->y) / det);
        // Newton step, kept short so a kink in the aiming surface cannot throw it off the screen.
        const float len = glm::length(delta);
        if (len > 0.1f)
            delta *= 0.1f / len;
        s -= delta;
        s = glm::clamp(s, glm::vec2(0.01f, BallManager::READY_LINE + 0.02f), glm::vec2(0.99f, 0.99f));
        r = residual(s);
    }
    if (!r)
        return std::nullopt;
    float seconds = 0.0f;
    predict(start, s, target.z, &seconds);
    return Aim{s, start, target, glm::length(*r), seconds};
}

std::optional<BotPlayer::Aim> BotPlayer::aimAhead(const glm::vec3& start,
                                                  const std::function<std::optional<glm::vec3>(float)>& lead)
{
    const float delay = static_cast<float>(SWIPE_FRAMES * engine::HeadlessRunner::FRAME_SECONDS);
    // Where it will be when a ball thrown now arrives; the arrival moves with the aim, so twice.
    std::optional<glm::vec3> at = lead(delay + 0.3f);
    std::optional<Aim> a;
    for (int i = 0; i < 2 && at; ++i) {
        a = aim(start, *at);
        if (!a)
            return std::nullopt;
        at = lead(delay + a->seconds);
    }
    if (!at || !a)
        return std::nullopt;
    // What the last correction still moved counts as a miss.
    a->miss += glm::distance(*at, a->target);
    return a;
}

namespace {
struct Piece {
    engine::GameObject* go = nullptr;
    const ObstacleKind* kind = nullptr;
};

std::vector<Piece> pieces()
{
    std::vector<Piece> out;
    std::vector<engine::GameObject*> found;
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>()) {
        const ObstacleKind* kind = ObstacleKinds::find(o->_obstacleType);
        if (!kind || !kind->aimAt)
            continue;
        found.clear();
        kind->aimAt(o->gameObject(), found);
        for (engine::GameObject* go : found)
            out.push_back({go, kind});
    }
    return out;
}
} // namespace

std::vector<glm::vec3> BotPlayer::targets()
{
    std::vector<glm::vec3> out;
    for (const Piece& p : pieces())
        out.push_back(colliderCenter(*p.go));
    return out;
}

Ball* BotPlayer::readyBall() const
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
        if (!best || std::abs(x) < std::abs(best->transform().position().x))
            best = b;
    }
    return best;
}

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
    if (engine::ScriptedInput::get().busy() || engine::Time::time() - _lastThrow < 0.5f || !settled())
        return Try::NOT_READY;
    Ball* ball = readyBall();
    if (!ball)
        return Try::NOT_READY;
    std::vector<Piece> candidates = pieces();
    if (candidates.empty())
        return Try::NOTHING_TO_AIM_AT;
    auto cell = [](const glm::vec3& p) { return std::pair{int(std::floor(p.x * 4)), int(std::floor(p.z * 4))}; };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Piece& a, const Piece& b) {
        return _tries[cell(colliderCenter(*a.go))] < _tries[cell(colliderCenter(*b.go))];
    });
    std::optional<Aim> best;
    const glm::vec3 start = ball->transform().position();
    for (const Piece& p : candidates) {
        // A moving piece is led, and waited for while this is no moment for it.
        std::optional<Aim> a = p.kind->lead ? aimAhead(start, [&](float s) { return p.kind->lead(*p.go, s); })
                                            : aim(start, colliderCenter(*p.go));
        if (a && (!best || a->miss < best->miss))
            best = a;
        if (best && best->miss < 0.02f)
            break;
    }
    if (!best)
        return Try::NO_AIM;
    ++_tries[cell(best->target)];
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
    std::string ended;
    bool cleared = false;
    const auto handle = game->gameEnded.subscribe([&](const GameResult& r) {
        ended = r.popup;
        cleared = r.won;
    });
    const float began = engine::Time::time();

    while (ended.empty() && engine::Time::time() - began < maxSeconds) {
        runner.step();
        if (!ended.empty() || !(game = Game::Instance()))
            break;
        if (tryThrow() == Try::NOTHING_TO_AIM_AT && engine::Time::time() - std::max(_lastThrow, began) > idleSeconds)
            break;
    }
    if (game)
        game->gameEnded.unsubscribe(handle);

    result.popup = ended;
    result.seconds = engine::Time::time() - began;
    if (game) {
        result.cleared = cleared;
        result.score = game->score;
    }
    if (BallManager* balls = BallManager::Instance()) {
        result.balls = balls->shootBallCount;
        result.hits = balls->hitCount;
        result.perfect = balls->perfectHitCount;
    }
    return result;
}
