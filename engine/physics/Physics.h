#pragma once
// The physics module in one include: bodies, colliders, joints, layers, contacts and queries.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Ray.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

enum class QueryTriggerInteraction {
    USE_GLOBAL, // as Physics::queriesHitTriggers says
    IGNORE,
    COLLIDE,
};

// World-wide physics settings and queries. Queries see active, enabled colliders only, at their
// transforms' current poses. Layer names, the collision matrix, gravity and the trigger default
// are settings of the game and survive reset().
class Physics {
public:
    static constexpr int ALL_LAYERS = -1;
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << 2); // all but "Ignore Raycast"
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    static constexpr float INF = INFINITY;

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);

    // Colliders on layers a and b pass through each other and send no events.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);

    // The nearest hit along the ray; false when nothing is hit within maxDistance.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = INF,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
    // Every hit, nearest first.
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = INF,
                                              int layerMask = DEFAULT_RAYCAST_LAYERS,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
    // A sphere swept along the direction. Colliders it overlaps at the start are hit at distance
    // 0 with the start as the point; a sweep of length 0 is thus an overlap test.
    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
    static std::vector<RaycastHit> sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance = INF, int layerMask = DEFAULT_RAYCAST_LAYERS,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
    // Colliders touching or inside the sphere, in the order they were enabled.
    static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask = ALL_LAYERS,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);

    // Applies pending changes and transform moves now rather than at the next step.
    static void syncTransforms();
    // Empties the simulation and starts a fresh one (tests; Engine::resetWorld calls it).
    static void reset();
    // A hash of every body's pose and velocity, to compare two runs of the same scene.
    static std::uint64_t stateHash();
};

} // namespace engine
