// Poses between transforms and the simulation: scripts moving objects in, simulated poses out.
#include "engine/physics/internal/PoseSync.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/internal/BodyBuilder.h"
#include "engine/physics/internal/BodyRegistry.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletWorld.h"

namespace engine {
namespace {

// Number of ancestors: 0 for a root, 2 for its grandchild.
int depthOf(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

// Triggers are collision objects of their own that Bullet doesn't carry along with the body. Each
// is placed from the body's transform and its stored offset, and its bounds are updated at once so
// that the broadphase finds it in the new place.
void PoseSync::placeTriggers(Rigidbody& rb, const btTransform& bodyWorld)
{
    for (Collider* c : stateOf(rb).triggers) {
        ColliderState& cs = stateOf(*c);
        if (!cs.objectInWorld)
            continue;
        cs.object->setWorldTransform(bodyWorld * cs.relative);
        _bullet.world().updateSingleAabb(cs.object.get());
    }
}

void PoseSync::dropMoves(Rigidbody& rb)
{
    RigidbodyState& s = stateOf(rb);
    s.hasMovePosition = s.hasMoveRotation = false;
}

// Works in two passes: bodies with their colliders, then colliders without a body. Pose versions
// tell a script's move from a pose written by push(), which records the new versions after
// writing. A transform whose version is unchanged is left alone, so the simulation keeps control
// of it.
void PoseSync::pull(bool forStep)
{
    for (Rigidbody* rb : _registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        if (!s.inWorld)
            continue;
        btRigidBody& body = *s.body;
        const Transform& t = rb->transform();
        const bool moved = t.poseVersion() != s.poseVersion;
        bool partsMoved = false;
        // Colliders on the body's own object move with it, so just those on other objects can
        // shift relative to it.
        for (Collider* c : s.solids)
            partsMoved |= !stateOf(*c).onBodyObject && c->transform().poseVersion() != stateOf(*c).poseVersion;
        for (Collider* c : s.triggers)
            partsMoved |= !stateOf(*c).onBodyObject && c->transform().poseVersion() != stateOf(*c).poseVersion;

        if (moved || partsMoved) {
            bool rescaled = false;
            for (Collider* c : s.solids)
                rescaled |= colliderScale(*c) != stateOf(*c).builtScale;
            for (Collider* c : s.triggers)
                rescaled |= colliderScale(*c) != stateOf(*c).builtScale;
            // A new scale needs new shapes. A single solid without a compound has no child
            // transform to adjust, so a shifted part means a rebuild there as well.
            if (rescaled || (partsMoved && !s.compound && !s.solids.empty())) {
                _builder.rebuild(*rb);
                continue;
            }
            const glm::vec3 p = t.position();
            const glm::quat q = t.rotation();
            const glm::quat qi = glm::inverse(q);
            if (partsMoved) {
                // Parts turned or slid on the body (a board swinging on its frame): move them
                // within the compound, keeping the centre of mass where it was.
                for (std::size_t i = 0; i < s.solids.size() && s.compound; ++i) {
                    Collider* c = s.solids[i];
                    // Takes the collider into the body's axes and measures from the centre of
                    // mass: an unrotated body at x = 10 with com.x = 1 and a collider at x = 13
                    // gives 13 - 10 - 1 = 2.
                    const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
                    s.compound->updateChildTransform(static_cast<int>(i),
                                                     toBt(rel, glm::normalize(qi * colliderWorldRotation(*c))), false);
                    stateOf(*c).poseVersion = c->transform().poseVersion();
                }
                // The child updates were told to leave the bounds alone, so they are recomputed
                // once here for all children.
                if (s.compound)
                    s.compound->recalculateLocalAabb();
                for (Collider* c : s.triggers) {
                    const glm::vec3 rel = qi * (colliderWorldPosition(*c) - p) - s.com;
                    stateOf(*c).relative = toBt(rel, glm::normalize(qi * colliderWorldRotation(*c)));
                    stateOf(*c).poseVersion = c->transform().poseVersion();
                }
            }
            // Bullet places a body by its centre of mass, the transform by the object's origin;
            // the rotated com bridges the two, and push() subtracts it again.
            const btTransform world = toBt(p + q * s.com, q);
            if (rb->isKinematic()) {
                // A teleport: no velocity for what it lands on.
                body.setWorldTransform(world);
                // Bullet derives a kinematic body's velocity from the gap between these two
                // transforms, so setting both alike leaves none. The requested move further down
                // sets only the first, to get that velocity.
                body.setInterpolationWorldTransform(world);
            } else {
                body.setCenterOfMassTransform(world);
                body.activate(true);
            }
            _bullet.world().updateSingleAabb(&body);
            s.poseVersion = t.poseVersion();
        }

        // Requests wait until a real step; a sync outside one leaves them pending. Whichever half
        // wasn't requested comes from the transform, so moving only the position keeps the
        // rotation.
        if (forStep && (s.hasMovePosition || s.hasMoveRotation)) {
            const glm::vec3 p = s.hasMovePosition ? s.movePosition : t.position();
            const glm::quat q = s.hasMoveRotation ? glm::normalize(s.moveRotation) : t.rotation();
            const btTransform world = toBt(p + q * s.com, q);
            if (rb->isKinematic()) {
                body.setWorldTransform(world); // the step derives the velocity from the move
            } else {
                body.setCenterOfMassTransform(world);
                body.activate(true);
            }
            _bullet.world().updateSingleAabb(&body);
            s.hasMovePosition = s.hasMoveRotation = false;
            // Makes push() write this pose out even if the body is kinematic, which it would
            // otherwise skip.
            s.moved = true;
        }

        if (!s.triggers.empty() && (moved || partsMoved || s.moved || body.isActive()))
            placeTriggers(*rb, body.getWorldTransform());
    }

    for (Collider* c : _registry.colliders()) {
        ColliderState& s = stateOf(*c);
        // Colliders with an owner were handled along with their body above.
        if (s.owner || !s.objectInWorld || c->transform().poseVersion() == s.poseVersion)
            continue;
        if (colliderScale(*c) != s.builtScale) {
            _builder.buildStatic(*c);
            continue;
        }
        _bullet.wakeTouching(s.object.get()); // what rested on it must notice it moved
        s.object->setWorldTransform(toBt(colliderWorldPosition(*c), colliderWorldRotation(*c)));
        _bullet.world().updateSingleAabb(s.object.get());
        s.poseVersion = c->transform().poseVersion();
    }
}

void PoseSync::push()
{
    _writeList.clear();
    bool nested = false;
    for (Rigidbody* rb : _registry.bodies()) {
        RigidbodyState& s = stateOf(*rb);
        if (!s.inWorld)
            continue;
        // Sleeping bodies, and kinematic ones without a requested move, are left out because the
        // step didn't change their pose.
        if ((!rb->isKinematic() && s.body->isActive()) || s.moved) {
            const int d = depthOf(rb->transform());
            // With roots alone the order doesn't matter and the sort is skipped; depths 2, 0, 1
            // are written as 0, 1, 2.
            nested |= d > 0;
            _writeList.emplace_back(d, rb);
        }
    }
    // Parents first, so that a child placed in world space stays where the simulation put it.
    if (nested)
        std::stable_sort(_writeList.begin(), _writeList.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rb] : _writeList) {
        RigidbodyState& s = stateOf(*rb);
        const btTransform& w = s.body->getWorldTransform();
        const glm::quat q = toGlm(w.getRotation());
        rb->transform().setPositionAndRotation(toGlm(w.getOrigin()) - q * s.com, q);
        s.moved = false;
    }
    // Versions are read after all the writes, so that the next pull() doesn't take these poses for
    // moves by a script.
    for (auto& [depth, rb] : _writeList) {
        RigidbodyState& s = stateOf(*rb);
        s.poseVersion = rb->transform().poseVersion();
        for (Collider* c : s.solids)
            stateOf(*c).poseVersion = c->transform().poseVersion();
        for (Collider* c : s.triggers)
            stateOf(*c).poseVersion = c->transform().poseVersion();
    }
}

} // namespace engine
