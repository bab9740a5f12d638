#include <tuple>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/object/World.h"
#include "engine/time/Time.h"
#include "engine/physics/internal/Census.h"

using namespace engine;

namespace {

enum class Order { WHOLE_LEVEL, EACH_OBJECT_LAST_FIRST };
enum class Rest { AWAKE, ASLEEP, MIXED };
enum class When { IMMEDIATE, DEFERRED };

const char* name(Order o) { return o == Order::WHOLE_LEVEL ? "WholeLevel" : "EachObjectLastFirst"; }
const char* name(Rest r) { return r == Rest::AWAKE ? "Awake" : r == Rest::ASLEEP ? "Asleep" : "Mixed"; }
const char* name(When w) { return w == When::IMMEDIATE ? "Immediate" : "Deferred"; }

using Case = std::tuple<Order, Rest, When>;

} // namespace

// A level goes while its bodies touch, some of them fast: what is left must hold no contact that
// names a body of the level, and the player's ball that rested on it must notice and fall.
class TeardownTest : public PhysicsFixture, public ::testing::WithParamInterface<Case> {
protected:
    GameObject* _level = nullptr;
    GameObject* _ball = nullptr;
    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _shots;

    Rigidbody* body(GameObject& o, float mass = 1.0f)
    {
        auto* rb = o.addComponent<Rigidbody>();
        rb->setMass(mass);
        _bodies.push_back(rb);
        return rb;
    }

    GameObject* child(const char* n, GameObject& parent, const glm::vec3& local)
    {
        auto* o = GameObject::create(n, &parent.transform());
        o->transform().setLocalPosition(local);
        return o;
    }

    // Scenery, a crowd of cans spawned into each other (they burst apart fast), a stand whose
    // board is a child collider of its body with cans on it, and a launcher whose projectiles are
    // bodies of their own under it. Colliders go on before bodies, as the level builder does it.
    void buildLevel()
    {
        _level = GameObject::create("Level");
        auto* floor = child("Floor", *_level, {0.0f, -0.5f, 0.0f});
        floor->addComponent<BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
        for (int i = 0; i < 24; ++i) {
            auto* can = child("Can", *_level, {static_cast<float>(i % 6) * 0.4f - 1.0f, 0.4f + static_cast<float>(i / 6) * 0.7f, 3.0f});
            auto* c = can->addComponent<CylinderCollider>();
            c->setRadius(0.3f);
            c->setHeight(0.8f);
            body(*can, 0.5f + static_cast<float>(i % 3));
        }
        auto* stand = child("Stand", *_level, {4.0f, 0.5f, 3.0f});
        auto* board = child("Board", *stand, {0.0f, 0.45f, 0.0f});
        board->addComponent<BoxCollider>()->setSize({2.0f, 0.1f, 1.0f});
        stand->addComponent<BoxCollider>()->setSize({0.3f, 0.8f, 0.3f});
        body(*stand, 5.0f)->setIsKinematic(true);
        for (int i = 0; i < 3; ++i) {
            auto* can = child("StandCan", *_level, {3.5f + 0.5f * static_cast<float>(i), 1.4f, 3.0f});
            can->addComponent<SphereCollider>()->setRadius(0.25f);
            body(*can);
        }
        auto* launcher = child("Launcher", *_level, {-4.0f, 0.4f, 3.0f});
        launcher->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        for (int i = 0; i < 4; ++i) {
            auto* fruit = child("Fruit", *launcher, {0.0f, 0.6f + 0.3f * static_cast<float>(i), 0.0f});
            fruit->addComponent<SphereCollider>()->setRadius(0.15f);
            body(*fruit, 0.3f);
        }
        for (int i = 0; i < 4; ++i) {
            auto* shot = child("Shot", *_level, {static_cast<float>(i) * 0.8f - 1.0f, 0.4f, 1.5f});
            shot->addComponent<SphereCollider>()->setRadius(0.15f);
            _shots.push_back(body(*shot, 0.3f));
        }
    }

    // Shots fly at the crowd fast enough that the coming step predicts where they hit.
    void fire()
    {
        for (Rigidbody* shot : _shots)
            shot->setVelocity({0.0f, 0.0f, 60.0f});
    }

    // The game's ball, outside the level, resting on its floor.
    void placeBall()
    {
        _ball = sphere("Ball", {0.0f, 0.15f, -3.0f}, 0.15f);
    }

    // Bodies rest asleep or awake; unless all sleep, shots fly when the last step before the
    // teardown runs.
    void settle(Rest rest)
    {
        fixedSteps(3);
        if (rest != Rest::AWAKE) {
            for (std::size_t i = 0; i < _bodies.size(); ++i) {
                if (rest == Rest::ASLEEP || i % 2 == 0)
                    _bodies[i]->sleep();
            }
            _ball->getComponent<Rigidbody>()->sleep();
        }
        if (rest != Rest::ASLEEP)
            fire();
    }

    void tearDownLevel(Order order, When when)
    {
        if (when == When::IMMEDIATE)
            fixedSteps(1);
        std::vector<GameObject*> doomed;
        if (order == Order::WHOLE_LEVEL) {
            doomed.push_back(_level);
        } else {
            const auto& children = _level->transform().children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                doomed.push_back(&(*it)->gameObject());
            doomed.push_back(_level);
        }
        for (GameObject* o : doomed) {
            if (when == When::IMMEDIATE) {
                World::get().destroyImmediate(o);
                EXPECT_EQ(physicsCensus().strayContacts, 0);
            } else {
                destroy(o);
            }
        }
        if (when == When::DEFERRED)
            Engine::get().frame(Time::fixedDeltaTime()); // one step, then the objects go
        _level = nullptr;
        _bodies.clear();
        _shots.clear();
    }
};

TEST_P(TeardownTest, LeavesNoContactBehindAndWakesWhatRestedOnIt)
{
    const auto [order, rest, when] = GetParam();
    placeBall();
    buildLevel();
    settle(rest);
    ASSERT_GT(physicsCensus().contacts, 0);

    tearDownLevel(order, when);
    const PhysicsCensus after = physicsCensus();
    EXPECT_EQ(after.strayContacts, 0);
    EXPECT_EQ(after.objects, 1); // the ball

    const float y = _ball->transform().position().y;
    fixedSteps(10);
    EXPECT_EQ(physicsCensus().strayContacts, 0);
    EXPECT_LT(_ball->transform().position().y, y - 0.05f) << "the ball hangs where the floor was";
}

INSTANTIATE_TEST_SUITE_P(Orders, TeardownTest,
                         ::testing::Combine(::testing::Values(Order::WHOLE_LEVEL, Order::EACH_OBJECT_LAST_FIRST),
                                            ::testing::Values(Rest::AWAKE, Rest::ASLEEP, Rest::MIXED),
                                            ::testing::Values(When::IMMEDIATE, When::DEFERRED)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(name(std::get<0>(info.param))) + name(std::get<1>(info.param)) +
                                    name(std::get<2>(info.param));
                         });
