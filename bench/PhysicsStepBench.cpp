// Step cost of one busy scene, through the engine and in plain Bullet set up the same way.
// 20 stands (static boxes) carry 5 cans (cylinders) each with 5 balls (spheres) dropped on top:
// 200 dynamic bodies that fall, roll off and pile up during the 100 steps measured.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/Objects.h"
#include "engine/physics/Physics.h"

namespace {

constexpr int STANDS_X = 5;
constexpr int STANDS_Z = 4;
constexpr int CANS_PER_STAND = 5;
constexpr int BALLS_PER_STAND = 5;
constexpr int STEPS = 100;
// Both sides step by this amount, so the 100 steps cover 2 seconds of simulated time.
constexpr float DT = 0.02f;
constexpr float BALL_RADIUS = 0.15f;
constexpr float CAN_RADIUS = 0.1f;
constexpr float CAN_HEIGHT = 0.3f;

// One body of the scene, free of either engine's types except for the vector. Both builders read
// the same list, so they place the same bodies in the same order.
struct Placement {
    enum Kind { STAND, CAN, BALL } kind;
    btVector3 pos;
};

std::vector<Placement> scene()
{
    std::vector<Placement> out;
    for (int sx = 0; sx < STANDS_X; ++sx) {
        for (int sz = 0; sz < STANDS_Z; ++sz) {
            // The stands are 2 apart, x from -4 to 4 and z from 4 to 10. Stand (3, 1) is at x 2, z
            // 6. A height of 0.5 sets a box one unit tall on the ground, whose top is at 0.
            const btVector3 stand(2.0f * static_cast<float>(sx) - 4.0f, 0.5f, 2.0f * static_cast<float>(sz) + 4.0f);
            out.push_back({Placement::STAND, stand});
            for (int i = 0; i < CANS_PER_STAND; ++i) {
                // Cans 0.2 wide stand 0.22 apart, which leaves 0.02 between neighbours along x.
                // Their centres are half a box plus half a can, 0.65, above the stand's centre, so
                // they start resting on its top face.
                const float x = (static_cast<float>(i) - 2.0f) * 0.22f;
                out.push_back({Placement::CAN, stand + btVector3(x, 0.5f + 0.5f * CAN_HEIGHT, 0.03f * static_cast<float>(i))});
            }
            for (int i = 0; i < BALLS_PER_STAND; ++i) {
                // The shift of 0.05 and the slightly closer spacing put each ball 0.03 to 0.07
                // beside the axis of its can, so it comes down off centre. The lowest ball's
                // underside is 1.05 above the stand's centre and the can tops are at 0.8, a fall
                // of 0.25.
                const float x = (static_cast<float>(i) - 2.0f) * 0.21f + 0.05f;
                out.push_back({Placement::BALL, stand + btVector3(x, 1.2f + 0.1f * static_cast<float>(i), 0.02f)});
            }
        }
    }
    return out;
}

// ---- through the engine ----

void buildEngineScene()
{
    using namespace engine;
    auto* ground = GameObject::create("Ground");
    // The ground is one unit thick, so a centre at -0.5 puts its top at y 0.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({60, 1, 60});
    for (const Placement& p : scene()) {
        auto* o = GameObject::create("Body");
        o->transform().setPosition({p.pos.x(), p.pos.y(), p.pos.z()});
        switch (p.kind) {
        case Placement::STAND:
            // No Rigidbody makes it static. Its size is left at the collider's default, which has
            // to equal the unit box RawScene uses for the comparison to hold.
            o->addComponent<BoxCollider>();
            break;
        case Placement::CAN: {
            o->addComponent<Rigidbody>();
            auto* c = o->addComponent<CylinderCollider>();
            c->setRadius(CAN_RADIUS);
            c->setHeight(CAN_HEIGHT);
            break;
        }
        case Placement::BALL:
            o->addComponent<Rigidbody>();
            o->addComponent<SphereCollider>()->setRadius(BALL_RADIUS);
            break;
        }
    }
    // The positions set above are handed to physics here, in the part no caller times, rather than
    // in the first measured step.
    Physics::syncTransforms();
}

void BM_EngineStep(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts from the same fresh pile. Stepping one scene on and on would soon
        // measure bodies that have settled and gone to sleep.
        engine::Engine::get().resetWorld();
        buildEngineScene();
        state.ResumeTiming();
        // The step event is invoked directly instead of through Engine::frame, so the rest of a
        // frame is not in the figure.
        for (int i = 0; i < STEPS; ++i)
            engine::Engine::get().onPhysicsStep().invoke(DT);
    }
    engine::Engine::get().resetWorld();
    state.SetItemsProcessed(state.iterations() * STEPS);
}

// ---- plain Bullet, with the settings the engine gives its bodies ----

float damping(float drag) { return 1.0f - std::pow(1.0f + drag * DT, -1.0f / DT); }

// Member order matters. The world is declared after the parts it points to, so it is destroyed
// before them; objects come after shapes, so bodies go before the shapes they use.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    RawScene()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        // Bullet then refreshes the bounding boxes of active objects only, which is what makes
        // putting the scenery to sleep pay off.
        world.setForceUpdateAllAabbs(false);
        // The engine averages friction 0.6; Bullet multiplies, so each side gets sqrt(0.6).
        const float friction = std::sqrt(0.6f);
        auto addStatic = [&](btCollisionShape* shape, const btVector3& pos) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
            o->setFriction(friction);
            // Scenery as a careful Bullet user sets it up: never tested against other scenery, and
            // asleep, so that its boxes are not refreshed every step.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->forceActivationState(ISLAND_SLEEPING);
            objects.push_back(std::move(o));
        };
        // Bullet takes half extents: this is the same 60 by 1 by 60 ground as on the engine's
        // side.
        auto ground = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
        addStatic(ground.get(), btVector3(0, -0.5f, 0));
        auto stand = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        auto can = std::make_unique<btCylinderShape>(btVector3(CAN_RADIUS, 0.5f * CAN_HEIGHT, CAN_RADIUS));
        // Bullet's usual margin of 0.04 is large beside a radius of 0.1; this gives min(0.04,
        // 0.02) = 0.02.
        can->setMargin(std::min(0.04f, 0.2f * CAN_RADIUS));
        auto ball = std::make_unique<btSphereShape>(BALL_RADIUS);
        for (const Placement& p : scene()) {
            if (p.kind == Placement::STAND) {
                addStatic(stand.get(), p.pos);
                continue;
            }
            // One shape serves all bodies of a kind. The cast gives both arms of the choice a
            // common type.
            btCollisionShape* shape = p.kind == Placement::CAN ? static_cast<btCollisionShape*>(can.get()) : ball.get();
            const float thinnest = p.kind == Placement::CAN ? CAN_RADIUS : BALL_RADIUS;
            btVector3 inertia;
            // A dynamic body needs its inertia worked out from shape and mass; left at zero,
            // Bullet would never let it turn.
            shape->calculateLocalInertia(1.0f, inertia);
            // With no motion state, the starting pose comes from m_startWorldTransform below.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), p.pos);
            info.m_friction = friction;
            info.m_linearDamping = 0.0f;
            // Bullet scales spin by (1 - d)^dt in a step. damping picks d so that this equals 1 /
            // (1 + drag * DT): a drag of 0.05 gives d of about 0.049 and a factor of 1 / 1.001 per
            // step. It holds for steps of DT only.
            info.m_angularDamping = damping(0.05f);
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(info);
            // Continuous collision starts once a body moves further than this in one step: 0.05
            // for a can, 0.075 for a ball, which at this DT is 3.75 units per second.
            body->setCcdMotionThreshold(0.5f * thinnest);
            body->setCcdSweptSphereRadius(0.8f * thinnest);
            world.addRigidBody(body.get());
            objects.push_back(std::move(body));
        }
        // Moved only after the loop, which still needs the local pointers. Moving a unique_ptr
        // leaves the shape where it is, so the bodies' pointers to it stay valid.
        shapes.push_back(std::move(ground));
        shapes.push_back(std::move(stand));
        shapes.push_back(std::move(can));
        shapes.push_back(std::move(ball));
    }

    ~RawScene()
    {
        // The objects are destroyed before the world, so they must be taken out of it first or it
        // would be left with dangling pointers.
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
};

void BM_RawBulletStep(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawScene>();
        state.ResumeTiming();
        // Zero substeps tells Bullet to take exactly one step of the given length, with no time
        // carried over, to match one step event of the engine.
        for (int i = 0; i < STEPS; ++i)
            raw->world.stepSimulation(DT, 0, DT);
        // Tearing the scene down is kept off the clock, as building it is.
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}

// Both scenes in turn within each iteration, so that a busy machine slows them alike; the
// counters give each one's step in milliseconds and their ratio.
void BM_SideBySide(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // Summed from a clock of its own around the two step loops. The benchmark's own time also
    // includes building and clearing both scenes, so the counters are the figures to read.
    double rawSeconds = 0.0, engineSeconds = 0.0;
    for (auto _ : state) {
        auto raw = std::make_unique<RawScene>();
        auto t0 = Clock::now();
        for (int i = 0; i < STEPS; ++i)
            raw->world.stepSimulation(DT, 0, DT);
        rawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        raw.reset();

        engine::Engine::get().resetWorld();
        buildEngineScene();
        t0 = Clock::now();
        for (int i = 0; i < STEPS; ++i)
            engine::Engine::get().onPhysicsStep().invoke(DT);
        engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    engine::Engine::get().resetWorld();
    // Total steps per side: 3 iterations make 300, and 0.3 s spent on them is 1 ms a step. A ratio
    // above 1 means the engine's step costs more than plain Bullet's.
    const double steps = static_cast<double>(state.iterations()) * STEPS;
    state.counters["raw_ms"] = rawSeconds / steps * 1e3;
    state.counters["engine_ms"] = engineSeconds / steps * 1e3;
    state.counters["ratio"] = engineSeconds / rawSeconds;
}

} // namespace

BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
