/*
 * Breaks a plate on the first ball or fireball to enter it, scores it, and then slows or turns
 * back an ordinary ball. _broken shuts out later balls until the plate is hidden on the next
 * frame; enabling the plate again clears it.
 */
#include "targets/Obstacle.h"
#include "targets/Plate.h"

#include "core/Ball.h"
#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/physics/Physics.h"

// For a ball flying at z 10, powers 1 and 2 give -2, powers 3 and 4 give 6, power 5 gives 8, and
// other powers leave it at 10. At z 3, power 4 gives -1, so a slow ball turns back there too.
float Plate::bounceZ(int power, float z)
{
    switch (power) {
    case 1:
    case 2:
        return -2.0f;
    case 3:
    case 4:
        return z - 4.0f;
    case 5:
        return z - 2.0f;
    default:
        return z;
    }
}

void Plate::awake()
{
    if (!_soundHitPlate)
        _soundHitPlate = SoundManager::clip("Sound/HitPlate");
}

void Plate::onTriggerEnter(engine::Collider& other)
{
    engine::GameObject& go = other.gameObject();
    if (go.layer() != GameLayers::layer(GameLayers::BALL) && go.layer() != GameLayers::layer(GameLayers::FIREBALL))
        return;
    if (_broken)
        return;
    _broken = true;
    SoundManager::PlaySound(_soundHitPlate, 1.0f);
    startRoutine(hideAfterStep());
    if (GameSession* game = Obstacle::sessionOf(*this))
        game->reportHit({ObstacleTypes::PLATE, 1, Hit::MINE, false});
    if (!_effectPlate.empty())
        engine::Templates::instantiate(_effectPlate, transform().position(), transform().rotation());

    Ball* ball = go.getComponentInParent<Ball>();
    if (!ball || ball->isFireball)
        return;
    // The path would steer the ball on through the row at the next step; the bounce must last.
    ball->stopPath();
    if (engine::Rigidbody* rb = ball->rBody()) {
        glm::vec3 v = rb->velocity();
        v.z = bounceZ(ball->power(), v.z);
        rb->setVelocity(v);
    }
}

engine::Routine Plate::hideAfterStep()
{
    co_await engine::nextFrame();
    gameObject().setActive(false);
}
