#pragma once
// Internal to engine/physics: Bullet bodies and scenery built from the components.
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/internal/PhysicsState.h"

namespace engine {

class BodyRegistry;
class BulletWorld;
class Joints;

// Finds the body each collider belongs to, builds bodies (one shape or a compound of their
// solid colliders, their triggers riding along) and static scenery, and keeps the bodies'
// mass, damping, gravity and frozen axes as the components say.
class BodyBuilder {
public:
    BodyBuilder(BulletWorld& bullet, const BodyRegistry& registry, Joints& joints)
        : _bullet(bullet), _registry(registry), _joints(joints)
    {
    }

    void entered(Rigidbody& rb);
    void entered(Collider& c);
    // Colliders may belong to other bodies now.
    void attachmentsChanged() { _attachDirty = true; }
    // Returns the body the collider belonged to, which has to come apart with it.
    Rigidbody* leaving(Collider& c);
    // About to be freed: no collider or body keeps it.
    void release(Rigidbody& rb);
    void release(Collider& c);
    void bodyChanged(Rigidbody& rb);
    void colliderChanged(Collider& c);
    void materialChanged(Collider& c);

    void applyMass(Rigidbody& rb);
    void applyDamping(Rigidbody& rb);
    void applyGravity(Rigidbody& rb);
    void applyConstraints(Rigidbody& rb);
    glm::vec3 gravity() const { return _gravity; }
    void setGravity(const glm::vec3& g);
    // Damping is set per step; a new step length sets it again for every body.
    void setStepLength(float dt);

    // Attaches colliders to their bodies, rebuilds whatever changed, and retags objects whose
    // layer changed.
    void build();
    void rebuild(Rigidbody& rb);
    void buildStatic(Collider& c);
    void detachBody(Rigidbody& rb);
    void removeColliderObject(Collider& c);
    void detachAll();
    // The world was made again: everything listed is built anew.
    void rebuildAll();

    // Triggers in the world, scenery or riding on bodies.
    int triggerObjects() const { return _triggerObjects; }

private:
    void resolveAttachments();
    void rebuildBody(Rigidbody& rb);
    void ensureShape(Collider& c, bool convex);
    void refreshLayers();
    static void applyMaterial(btCollisionObject& object, const std::vector<Collider*>& colliders);

    BulletWorld& _bullet;
    const BodyRegistry& _registry;
    Joints& _joints;
    bool _attachDirty = true;
    int _triggerObjects = 0;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    float _dampingDt = 0.02f;
};

} // namespace engine
