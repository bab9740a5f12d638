/*
 * Lowers a parachutist at a steady speed and settles what becomes of its bomb. Parasuit moves the
 * object in update, while Bomb, on the child, receives the contacts: it passes a ball hit to
 * setHit, or retires the parachutist when the bomb leaves the play area. Both ways out deactivate
 * the parachutist before telling the session. The rest builds the template and tells aiming code
 * which bomb to aim at and where it will be.
 */
#include "targets/Parasuit.h"

#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/Templates.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "targets/ObstacleTemplates.h"

namespace {
bool isBall(const engine::GameObject& go)
{
    const int layer = go.layer();
    return layer == GameLayers::layer(GameLayers::BALL) || layer == GameLayers::layer(GameLayers::FIREBALL);
}
} // namespace

void Parasuit::init()
{
    Obstacle::init();
    if (!_soundHitParasuit)
        _soundHitParasuit = SoundManager::clip("Sound/HitParasuit");
}

void Parasuit::reset()
{
    Obstacle::reset();
    if (engine::Rigidbody* body = rBody())
        body->setIsKinematic(true);
    gameObject().setActive(true);
}

void Parasuit::update()
{
    GameSession* game = session();
    engine::Rigidbody* body = rBody();
    if (game && game->isFreeze()) {
        // The body sleeps through a freeze and update returns before the step; the first update
        // afterwards wakes it, and the fall goes on from where it stopped.
        if (body && !body->isSleeping())
            body->sleep();
        return;
    }
    if (body && body->isSleeping())
        body->wakeUp();
    // At an _extraValue of 1.5, a frame of 0.02 s lowers it by 0.03, so the speed does not depend
    // on the frame rate.
    const glm::vec3 to = transform().position() - glm::vec3(0.0f, _extraValue * engine::Time::deltaTime(), 0.0f);
    if (body)
        body->movePosition(to);
    else
        transform().setPosition(to);
}

void Parasuit::setHit()
{
    SoundManager::PlaySound(_soundHitParasuit, 1.0f);
    const glm::vec3 at = _effectPosition ? _effectPosition->transform().position() : transform().position();
    if (engine::Templates::has(_effectParasuit))
        engine::Templates::instantiate(_effectParasuit, at);
    // Going inactive also shuts out a second contact: Bomb checks activeSelf before calling here,
    // so one parachutist pays one point until it is made active again.
    gameObject().setActive(false);
    // Every scoring kind asks at its point, so a timed level ends at the winning hit.
    if (GameSession* game = session())
        game->reportHit({_obstacleType, 1, Hit::MINE, true});
}

void Bomb::awake()
{
    if (!_parasuit)
        _parasuit = gameObject().getComponentInParent<Parasuit>();
}

void Bomb::onCollisionEnter(const engine::Collision& collision)
{
    if (_parasuit && _parasuit->gameObject().activeSelf() && isBall(collision.gameObject()))
        _parasuit->setHit();
}

void Bomb::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea") || !_parasuit)
        return;
    _parasuit->gameObject().setActive(false);
    if (GameSession* game = _parasuit->session())
        game->checkGameOver();
}

namespace {
using namespace ObstacleTemplates;

// The parachutist's capsule with its bomb hanging below, both carried by one kinematic body.
void parachutist(engine::GameObject& root)
{
    auto* c = root.addComponent<engine::CapsuleCollider>();
    c->setRadius(0.25f);
    c->setHeight(1.2f);
    engine::GameObject* bomb = engine::GameObject::create(Parasuit::BOMB_NAME, &root.transform());
    bomb->setTag("Obstacle");
    bomb->transform().setLocalPosition({0.0f, -Parasuit::BOMB_DROP, 0.0f});
    sphere(*bomb, Parasuit::BOMB_RADIUS);
    bomb->addComponent<Bomb>();
    body(root, Body::KINEMATIC, 1.0f);
    // The Parasuit must be on the root before this runs. With the bomb as its effect position, the
    // hit effect appears there and not at the parachutist's pivot.
    auto* p = root.getComponent<Parasuit>();
    p->_effectPosition = bomb;
}

// The bomb, once it has sunk into sight: one hidden above the screen is not worth a ball yet.
void aimAtBomb(engine::GameObject& root, std::vector<engine::GameObject*>& out)
{
    engine::Transform* bomb = root.transform().find(Parasuit::BOMB_NAME);
    if (!bomb || !root.activeInHierarchy())
        return;
    if (engine::Camera* camera = engine::Camera::main()) {
        // Viewport coordinates run from 0 to 1 across the screen, so a bomb at y 0.97 is still too
        // high, and one at x 0.01 too near the side. With no main camera the bomb is offered
        // without this test.
        const glm::vec3 v = camera->worldToViewportPoint(bomb->position());
        if (v.y > 0.95f || v.x < 0.02f || v.x > 0.98f)
            return;
    }
    out.push_back(&bomb->gameObject());
}

// It sinks straight down at its own speed.
std::optional<glm::vec3> leadBomb(engine::GameObject& bomb, float seconds)
{
    // At fall speed 1.5, a bomb at height 6 is expected at 5.4 after 0.4 s.
    const glm::vec3 now = bomb.transform().position();
    Parasuit* p = bomb.getComponentInParent<Parasuit>();
    return p ? now - glm::vec3(0.0f, p->fallSpeed() * seconds, 0.0f) : now;
}

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::PARASUIT,
    .name = "PARASUIT",
    .build = ObstacleTemplates::build<Parasuit>,
    .shape = parachutist,
    .aimAt = aimAtBomb,
    .lead = leadBomb,
    .look = "parachutist",
});
} // namespace
