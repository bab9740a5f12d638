#include "targets/Drum.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/Templates.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "targets/ObstacleTemplates.h"

namespace {
Ball* thrownBall(engine::GameObject& go)
{
    const int layer = go.layer();
    if (layer != GameLayers::layer(GameLayers::BALL) && layer != GameLayers::layer(GameLayers::FIREBALL))
        return nullptr;
    return go.getComponent<Ball>();
}

void showEffect(const std::string& path, const glm::vec3& at)
{
    if (engine::Templates::has(path))
        engine::Templates::instantiate(path, at);
}
} // namespace

void Drum::init()
{
    Obstacle::init();
    // Neighbouring lanes are closer than a drum is long: drums roll past each other rather than
    // pile up in a heap that never reaches the player.
    const int drums = GameLayers::layer(LAYER);
    gameObject().setLayer(drums);
    engine::Physics::ignoreLayerCollision(drums, drums, true);
    if (!_soundDrumHit) {
        _soundDrumHit = SoundManager::clip("Sound/DrumHit");
        _soundDrumHitSplash = SoundManager::clip("Sound/DrumHitSplash");
        _soundDrumHitGround = SoundManager::clip("Sound/DrumHitGround");
    }
}

void Drum::reset()
{
    Obstacle::reset();
    gameObject().setActive(true);
}

void Drum::start()
{
    // Squared to its rolling axis, or it wobbles on one rim all the way.
    transform().setEulerAngles({transform().eulerAngles().x, 0.0f, 0.0f});
    engine::Rigidbody* body = rBody();
    if (body && !body->isKinematic())
        body->setVelocity(body->velocity() + glm::vec3(0.0f, 0.0f, -LAUNCH_SPEED));
}

void Drum::fixedUpdate()
{
    engine::Rigidbody* body = rBody();
    if (!body)
        return;
    GameSession* game = session();
    if (game && game->isFreeze()) {
        if (!body->isSleeping()) {
            // A body put to sleep forgets its motion; the drum takes it up again afterwards.
            _heldVelocity = body->velocity();
            _heldSpin = body->angularVelocity();
            body->sleep();
        }
        return;
    }
    if (body->isSleeping()) {
        body->wakeUp();
        body->setVelocity(_heldVelocity);
        body->setAngularVelocity(_heldSpin);
        _heldVelocity = _heldSpin = glm::vec3(0.0f);
    }
    const glm::vec3 v = body->velocity();
    if (v.z < 0.0f && v.y < -FALLING)
        body->setVelocity(v * (1.0f + engine::Time::fixedDeltaTime() * _extraValue));
}

void Drum::onCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject& other = collision.gameObject();
    if (Ball* ball = thrownBall(other)) {
        if (ball->isHit)
            return;
        // Read first: the refill may lay this very ball out again, reset.
        const bool straight = !ball->isHitGround;
        ball->isHit = true;
        other.setActive(false);
        Game* game = session() ? session()->game() : nullptr;
        if (BallManager* balls = game ? game->ballManager() : nullptr)
            balls->refillBall();
        if (straight)
            setHit(true);
        return;
    }
    if (!_isHitGround) {
        _isHitGround = true;
        SoundManager::PlaySound(_soundDrumHitGround, 1.0f);
    }
}

void Drum::onTriggerExit(engine::Collider& other)
{
    if (other.gameObject().compareTag("PlayArea"))
        gameObject().setActive(false);
}

void Drum::setHit(bool isEffect)
{
    if (!isReady || !gameObject().activeInHierarchy())
        return;
    if (isEffect) {
        showEffect(_effectNormal, transform().position());
        SoundManager::PlaySound(_soundDrumHit, 1.0f);
    }
    gameObject().setActive(false);
    if (GameSession* game = session())
        game->reportHit({_obstacleType, 1, Hit::MINE, true});
}

void Drum::setExplosion()
{
    if (!isReady || !gameObject().activeInHierarchy())
        return;
    const glm::vec3 at = transform().position();
    setHit(false);
    showEffect(_effectSplash, at);
    SoundManager::PlaySound(_soundDrumHitSplash, 1.0f);
    std::vector<Drum*> near;
    for (engine::Collider* c : engine::Physics::overlapSphere(at, BURST_RADIUS)) {
        Drum* d = c->gameObject().getComponentInParent<Drum>();
        if (d && d != this && std::find(near.begin(), near.end(), d) == near.end())
            near.push_back(d);
    }
    // The ones it takes along score and vanish; they do not burst in turn.
    for (Drum* d : near)
        d->setHit(true);
}

void DrumHitbox::awake()
{
    if (!_drum)
        _drum = gameObject().getComponentInParent<Drum>();
}

void DrumHitbox::onTriggerEnter(engine::Collider& other)
{
    Ball* ball = thrownBall(other.gameObject());
    if (!ball || ball->isHit || !_drum)
        return;
    const bool straight = !ball->isHitGround;
    ball->isHit = true;
    other.gameObject().setActive(false);
    if (straight)
        _drum->setExplosion();
}

namespace {
using namespace ObstacleTemplates;

constexpr const char* HEAD_NAME = "Head";

// A head on one end (side +1 or -1): a thin trigger just outside the drum's skin.
void head(engine::GameObject& root, float side)
{
    engine::GameObject* h = engine::GameObject::create(HEAD_NAME, &root.transform());
    h->setTag("Obstacle");
    h->transform().setLocalPosition({side * (Drum::LENGTH * 0.5f + 0.05f), 0.0f, 0.0f});
    auto* c = h->addComponent<engine::CylinderCollider>();
    c->setRadius(Drum::RADIUS * 0.8f);
    c->setHeight(0.1f);
    c->setDirection(0);
    c->setIsTrigger(true);
    h->addComponent<DrumHitbox>();
}

// Depths between which a rolling drum is worth a ball: at the back a throw arrives long after the
// drum has moved on; at the front it drops off the floor before the ball gets there.
constexpr float AIM_FROM_Z = 21.0f;
constexpr float AIM_TO_Z = 10.5f;

void aimAtReadyDrum(engine::GameObject& root, std::vector<engine::GameObject*>& out)
{
    Drum* d = root.getComponent<Drum>();
    const float z = root.transform().position().z;
    if (d && d->isReady && root.activeInHierarchy() && z < AIM_FROM_Z && z > AIM_TO_Z)
        out.push_back(&root);
}

// Rolling on, or still falling forward on its way down.
std::optional<glm::vec3> leadDrum(engine::GameObject& root, float seconds)
{
    const glm::vec3 now = root.transform().position();
    engine::Rigidbody* body = root.getComponent<engine::Rigidbody>();
    if (!body)
        return now;
    const glm::vec3 v = body->velocity();
    const float radius = Drum::RADIUS * root.transform().localScale().y;
    glm::vec3 at = now + v * seconds;
    if (std::abs(v.y) > 0.3f)
        at.y = std::max(radius, at.y + 0.5f * engine::Physics::gravity().y * seconds * seconds);
    // The upper half: a ball flies in from above, and a low one would find the floor first.
    at.y += radius * 0.4f;
    return at;
}

ObstacleKind drum(ObstacleType type, const char* name, int heads, const char* look)
{
    return {.type = type,
            .name = name,
            .build = ObstacleTemplates::build<Drum>,
            .shape = [heads](engine::GameObject& go) {
                cylinder(go, Drum::RADIUS, Drum::LENGTH, 0);
                body(go, Body::DYNAMIC, 3.0f);
                // It keeps to its lane and rolls straight: knocks from its neighbours do not send
                // it off the side of the screen.
                go.getComponent<engine::Rigidbody>()->setConstraints(engine::RigidbodyConstraints::FREEZE_POSITION_X |
                                                                     engine::RigidbodyConstraints::FREEZE_ROTATION_Y |
                                                                     engine::RigidbodyConstraints::FREEZE_ROTATION_Z);
                head(go, 1.0f);
                if (heads > 1)
                    head(go, -1.0f);
            },
            .isTarget = false,
            .aimAt = aimAtReadyDrum,
            .lead = leadDrum,
            .look = look};
}

[[maybe_unused]] const bool registered = ObstacleKinds::add(drum(Obstacle::DRUM_S, "DRUM_S", 1, "drum/1D6FD6")) &&
                                         ObstacleKinds::add(drum(Obstacle::DRUM_D, "DRUM_D", 2, "drum/C0392B"));
} // namespace
