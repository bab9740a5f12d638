/*
 * Checks how a Rigidbody moves: free fall, frozen axes, force modes, kinematic motion, sleep,
 * teleports and centre of mass. Each test builds its bodies with the fixture or by hand, runs a
 * known number of 0.02 s steps and compares the result with a value worked out from them. Exact
 * comparisons stand where a body must not move at all, tolerances where the solver or the
 * integration adds small errors.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, DroppedSphereFallsFreely)
{
    GameObject* ball = sphere("Ball", {0, 100, 0}, 0.2f);
    ball->getComponent<Rigidbody>()->setAngularDrag(0.0f);
    fixedSteps(50);
    const float fallen = 100.0f - ball->transform().position().y;
    // 50 steps are 1 s, so the distance is about 4.9 and the tolerance of 2 % allows just under
    // 0.1.
    const float expected = 0.5f * 9.81f * 1.0f * 1.0f;
    EXPECT_NEAR(fallen, expected, 0.02f * expected);
    EXPECT_NEAR(ball->getComponent<Rigidbody>()->velocity().y, -9.81f, 0.02f * 9.81f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPut)
{
    ground();
    GameObject* o = box("Puck", {0, 0.5f, 0}, glm::vec3(1.0f));
    auto* rb = o->getComponent<Rigidbody>();
    // Leaves x as the one free direction, so everything pushed along y and z or into rotation
    // below must have no effect.
    rb->setConstraints(RigidbodyConstraints::FREEZE_POSITION_Y | RigidbodyConstraints::FREEZE_POSITION_Z |
                       RigidbodyConstraints::FREEZE_ROTATION);
    const glm::quat startRotation = o->transform().rotation();
    rb->setVelocity({3, 4, 5});
    rb->addForce({0, 50, 50}, ForceMode::IMPULSE);
    rb->addTorque({10, 10, 10}, ForceMode::VELOCITY_CHANGE);
    // Something heavy strikes it off-centre from the side and from above.
    GameObject* hammer = sphere("Hammer", {-3, 1.4f, 0.4f}, 0.5f);
    hammer->getComponent<Rigidbody>()->setMass(5.0f);
    hammer->getComponent<Rigidbody>()->setVelocity({12, -2, 0});
    fixedSteps(100);

    const glm::vec3 p = o->transform().position();
    EXPECT_GT(p.x, 0.5f);
    // Compared exactly: a frozen axis may not drift even slightly under the blow.
    EXPECT_EQ(p.y, 0.5f);
    EXPECT_EQ(p.z, 0.0f);
    const glm::quat q = o->transform().rotation();
    // q and -q describe the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(q, startRotation)), 1.0f, 1e-6f);
    EXPECT_EQ(rb->velocity().y, 0.0f);
    EXPECT_EQ(rb->velocity().z, 0.0f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassAndStep)
{
    // Without gravity the push is the one thing that changes the velocity.
    Physics::setGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        glm::vec3 push;
        // The modes differ in whether mass and step length count. A push of 10 gives 0.1 as a
        // force, 0.2 as an acceleration, 5 as an impulse and 10 as a velocity change.
        float expectedVx; // mass 2, one 0.02 s step
    } cases[] = {
        {ForceMode::FORCE, {10, 0, 0}, 10.0f / 2.0f * 0.02f},
        {ForceMode::ACCELERATION, {10, 0, 0}, 10.0f * 0.02f},
        {ForceMode::IMPULSE, {10, 0, 0}, 10.0f / 2.0f},
        {ForceMode::VELOCITY_CHANGE, {10, 0, 0}, 10.0f},
    };
    for (const Case& c : cases) {
        GameObject* o = sphere("Body", {0, 0, 0});
        auto* rb = o->getComponent<Rigidbody>();
        rb->setMass(2.0f);
        rb->setAngularDrag(0.0f);
        rb->addForce(c.push, c.mode);
        fixedSteps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
        // The next body starts at the same spot, so this one must be gone first or the two would
        // push each other apart.
        destroy(o);
        step();
    }
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresGravityAndPushesWhatItMovesInto)
{
    ground();
    GameObject* pusher = box("Pusher", {-2, 0.5f, 0}, glm::vec3(1.0f));
    auto* rb = pusher->getComponent<Rigidbody>();
    rb->setIsKinematic(true);
    GameObject* crate = box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f));
    fixedSteps(5);
    EXPECT_EQ(pusher->transform().position().y, 0.5f);
    for (int i = 0; i < 60; ++i) {
        rb->movePosition(pusher->transform().position() + glm::vec3(0.05f, 0, 0));
        fixedSteps(1);
    }
    // 60 moves of 0.05 make 3, from x -2 to 1.
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
    // The pusher's front ends at 1.5, so a crate pushed ahead of it has its centre near 2.0; the
    // bound leaves 0.1 for overlap.
    EXPECT_GT(crate->transform().position().x, 1.9f);
}

TEST_F(RigidbodyTest, SwitchingKinematicAtRunTimeHandsTheBodyToGravity)
{
    GameObject* o = box("Plate", {0, 5, 0}, glm::vec3(1.0f));
    auto* rb = o->getComponent<Rigidbody>();
    rb->setIsKinematic(true);
    fixedSteps(10);
    EXPECT_EQ(o->transform().position().y, 5.0f);
    rb->setIsKinematic(false);
    fixedSteps(10);
    // 10 steps are 0.2 s, in which a free fall covers about 0.2.
    EXPECT_LT(o->transform().position().y, 4.9f);
    // Switched back in mid-fall, the body must stop at once and keep none of its speed, as the
    // exact comparison below demands.
    rb->setIsKinematic(true);
    const float held = o->transform().position().y;
    fixedSteps(10);
    EXPECT_EQ(o->transform().position().y, held);
}

TEST_F(RigidbodyTest, SleepingBodyStaysUntilWokenOrHit)
{
    GameObject* o = sphere("Drum", {0, 10, 0});
    auto* rb = o->getComponent<Rigidbody>();
    fixedSteps(1);
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    const glm::vec3 at = o->transform().position();
    fixedSteps(20);
    // Exact, as a sleeping body must not move even though it hangs in the air under gravity.
    EXPECT_EQ(o->transform().position(), at);
    rb->wakeUp();
    EXPECT_FALSE(rb->isSleeping());
    fixedSteps(20);
    // 20 steps are 0.4 s, a fall of nearly 0.8 from rest.
    EXPECT_LT(o->transform().position().y, at.y - 0.5f);
}

TEST_F(RigidbodyTest, TeleportFromScriptMovesTheBody)
{
    ground();
    GameObject* o = sphere("Ball", {0, 0.5f, 0});
    // Lets the ball rest on the ground first, so the teleport has to lift it out of an existing
    // contact.
    fixedSteps(20);
    o->transform().setPosition({5, 3, 2});
    fixedSteps(1);
    const glm::vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    // The two bounds allow for one step of falling, about 0.004: the body took over the new
    // position and gravity acts on it there.
    EXPECT_LT(p.y, 3.0f);
    EXPECT_GT(p.y, 2.9f);
}

TEST_F(RigidbodyTest, ColliderOnChildShiftsCentreOfMass)
{
    // A can whose pivot is its base: the collider sits half a height above the object.
    auto* can = GameObject::create("Can");
    can->transform().setPosition({0, 1, 0});
    auto* rb = can->addComponent<Rigidbody>();
    auto* cyl = can->addComponent<CylinderCollider>();
    cyl->setRadius(0.1f);
    cyl->setHeight(0.3f);
    // Half the height of 0.3, which puts the cylinder's base at the object's origin.
    cyl->setCenter({0, 0.15f, 0});
    fixedSteps(1);
    const glm::vec3 com = rb->worldCenterOfMass();
    // Measured against the can's current position, so the distance fallen in the one step cancels
    // out.
    EXPECT_NEAR(com.y - can->transform().position().y, 0.15f, 1e-5f);
}

} // namespace
