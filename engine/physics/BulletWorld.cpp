// The Bullet world: its pieces, the pair filter in front of its broadphase, and removal that
// leaves no contact behind.
#include "engine/physics/internal/BulletWorld.h"

#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PairRules.h"

namespace engine {
namespace {

constexpr int SOLVER_ITERATIONS = 10;

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PairRules& rules) : _rules(rules) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectTag* a = tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b)
            return false;
        return _rules.allowed(*a, *b);
    }

private:
    const PairRules& _rules;
};

// Bullet keeps the contacts it predicts for fast bodies (continuous collision) in the dispatcher
// from one step until the start of the next, outside the pair cache that removal cleans. An
// object leaving the world between steps would stay in them and be read after it was freed, so
// it takes its predicted contacts with it.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void removeRigidBody(btRigidBody* body) override
    {
        dropPredictedContacts(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    void removeCollisionObject(btCollisionObject* object) override
    {
        dropPredictedContacts(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }

private:
    void dropPredictedContacts(const btCollisionObject* object)
    {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != object && m->getBody1() != object)
                continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.removeAtIndex(i);
        }
    }
};

} // namespace

BulletWorld::BulletWorld(const PairRules& rules) : _rules(rules) {}

BulletWorld::~BulletWorld() = default;

void BulletWorld::create(const glm::vec3& gravity)
{
    // Bullet's default pools hold 4096 contact manifolds and algorithms (4.4 MB) from the start;
    // our busiest levels touch a few hundred, and a full pool falls back to the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _filter = std::make_unique<PairFilter>(_rules);
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static scenery updates its box itself when it moves; sleeping bodies do not move.
    _world->setForceUpdateAllAabbs(false);
    _world->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
    _world->setGravity(toBt(gravity));
}

void BulletWorld::destroy()
{
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

void BulletWorld::wakeTouching(const btCollisionObject* object)
{
    const int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object ? m->getBody1() : m->getBody1() == object ? m->getBody0() : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

} // namespace engine
