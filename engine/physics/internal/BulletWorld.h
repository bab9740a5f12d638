#pragma once
// Internal to engine/physics: the Bullet dynamics world and the machinery it runs on.
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

namespace engine {

class PairRules;

// Created empty, and made again from nothing on every reset so that a rerun of a scene replays
// bit for bit. Objects taken out of it release every contact Bullet keeps for them.
class BulletWorld {
public:
    explicit BulletWorld(const PairRules& rules);
    ~BulletWorld();

    void create(const glm::vec3& gravity);
    void destroy();
    bool exists() const { return _world != nullptr; }
    btDiscreteDynamicsWorld& world() { return *_world; }
    btDispatcher& dispatcher() { return *_dispatcher; }

    // Bodies resting on something that goes away or moves must not hang in the air asleep.
    void wakeTouching(const btCollisionObject* object);

private:
    const PairRules& _rules;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;
};

} // namespace engine
