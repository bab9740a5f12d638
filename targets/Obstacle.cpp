#include "targets/Obstacle.h"

#include "core/GameSession.h"

#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"

void Obstacle::init()
{
    _resetPos = transform().position();
    _resetAngle = transform().eulerAngles();
}

engine::Rigidbody* Obstacle::rBody()
{
    if (!_rBody)
        _rBody = getComponent<engine::Rigidbody>();
    return _rBody.get();
}

void Obstacle::reset()
{
    engine::Rigidbody* body = rBody();
    // Kinematic while teleported, so it does not carry its speed or push through what lies between.
    // A body that is kinematic by design (a panel on its path) stays so afterwards.
    const bool wasKinematic = body && body->isKinematic();
    if (body)
        body->setIsKinematic(true);
    transform().setPositionAndRotation(_resetPos, engine::quatFromEuler(_resetAngle));
    if (body && !wasKinematic) {
        body->setIsKinematic(false);
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

GameSession* Obstacle::session() const
{
    if (!_session)
        _session = const_cast<Obstacle*>(this)->gameObject().getComponentInParent<GameSession>();
    return _session.get();
}

void Obstacle::setSession(GameSession* session) { _session = session; }

GameSession* Obstacle::sessionOf(engine::Component& piece)
{
    if (Obstacle* owner = piece.gameObject().getComponentInParent<Obstacle>())
        return owner->session();
    return piece.gameObject().getComponentInParent<GameSession>();
}
