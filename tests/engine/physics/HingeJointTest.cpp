/*
 * Checks that a hinged body hangs still, swings when struck, stays within its angle limits and
 * follows the body it is jointed to. All tests but the last start from plate(), which hinges a
 * dynamic box at its top edge, then alter the joint and run fixed steps of 0.02 s. Results come
 * from the transform as well as from the hinge's own angle and anchor, so joint and pose have to
 * agree.
 */
#include "engine/physics/HingeJoint.h"

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class HingeJointTest : public PhysicsFixture {
protected:
    // A square plate hanging from the world by its top edge, facing -z.
    GameObject* plate()
    {
        GameObject* p = box("Plate", {0, 3, 5}, {1.2f, 1.2f, 0.1f});
        auto* hinge = p->addComponent<HingeJoint>();
        // The anchor is in the plate's own space: 0.6 is half its height of 1.2, which puts the
        // hinge line at world height 3 + 0.6 = 3.6.
        hinge->setAnchor({0, 0.6f, 0});
        hinge->setAxis({1, 0, 0});
        return p;
    }
};

TEST_F(HingeJointTest, PlateHangsSwingsWhenHitAndFallsFreeOnceReleased)
{
    GameObject* p = plate();
    HingeJoint* hinge = p->getComponent<HingeJoint>();
    fixedSteps(100);
    EXPECT_NEAR(p->transform().position().y, 3.0f, 0.01f);
    EXPECT_NEAR(p->transform().position().z, 5.0f, 0.01f);
    EXPECT_NEAR(hinge->connectedAnchor().y, 3.6f, 1e-5f);

    // The ball flies level, 0.8 below the hinge line. Its front has 2.8 to cover to the plate's
    // face at z 4.95, about 0.35 s at speed 8, so the hit falls within the 40 steps watched below.
    GameObject* ball = sphere("Ball", {0, 2.8f, 2}, 0.15f);
    ball->getComponent<Rigidbody>()->setUseGravity(false);
    ball->getComponent<Rigidbody>()->setMass(0.3f);
    ball->getComponent<Rigidbody>()->setVelocity({0, 0, 8});
    float furthest = 5.0f;
    for (int i = 0; i < 40; ++i) {
        fixedSteps(1);
        // Keep the peak, since the plate may already be swinging back when the loop ends.
        furthest = std::max(furthest, p->transform().position().z);
    }
    EXPECT_GT(furthest, 5.1f);                                 // pushed back on its hinge...
    EXPECT_GT(std::abs(hinge->angle()), 1.0f);
    fixedSteps(50);
    const glm::vec3 top = p->transform().transformPoint({0, 0.6f, 0});
    EXPECT_NEAR(glm::distance(top, glm::vec3(0, 3.6f, 5)), 0.0f, 0.02f); // ...without leaving it

    destroy(hinge);
    step();
    fixedSteps(50);
    // In 50 steps, 1 s, a free fall covers about 4.9, enough to take the plate from y 3 to below
    // 0.
    EXPECT_LT(p->transform().position().y, 0.0f);
}

TEST_F(HingeJointTest, MovingTheAnchorRehangsThePlateFromACorner)
{
    GameObject* p = plate();
    auto* hinge = p->getComponent<HingeJoint>();
    hinge->setAxis({0, 0, 1});
    p->getComponent<Rigidbody>()->setAngularDrag(3.0f); // settle within the test
    fixedSteps(10);
    // Hung from the upper left corner, it swings down until its centre is below that corner.
    hinge->setAnchor({-0.6f, 0.6f, 0});
    const glm::vec3 corner = hinge->connectedAnchor();
    fixedSteps(400);
    const glm::vec3 c = p->transform().position();
    EXPECT_NEAR(c.x, corner.x, 0.1f);
    // The corner is 0.6 from the centre both ways, so the arm is sqrt(0.36 + 0.36), about 0.85,
    // however far the plate has swung.
    EXPECT_NEAR(glm::distance(c, corner), std::sqrt(0.72f), 0.03f);
}

TEST_F(HingeJointTest, LimitsBoundTheSwing)
{
    struct Case {
        bool limited;
        float maxAngle;
    } cases[] = {{false, 180.0f}, {true, 20.0f}};
    float reached[2] = {0.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        // Each case needs a fresh world, or the second plate would be built inside the first.
        Engine::get().resetWorld();
        GameObject* p = plate();
        auto* hinge = p->getComponent<HingeJoint>();
        hinge->setUseLimits(cases[i].limited);
        // Both cases set the same limits, so the flag alone makes the difference. The limited case
        // may overshoot 15 by up to 5 degrees.
        hinge->setLimits({-15.0f, 15.0f});
        p->getComponent<Rigidbody>()->setAngularVelocity({20, 0, 0});
        for (int s = 0; s < 60; ++s) {
            fixedSteps(1);
            reached[i] = std::max(reached[i], std::abs(hinge->angle()));
        }
        EXPECT_LT(reached[i], cases[i].maxAngle) << cases[i].limited;
    }
    EXPECT_GT(reached[0], 40.0f); // the same push swings far without limits
}

TEST_F(HingeJointTest, JointToAnotherBodyKeepsThemTogether)
{
    GameObject* carrier = box("Carrier", {0, 10, 0}, glm::vec3(0.5f));
    auto* crb = carrier->getComponent<Rigidbody>();
    crb->setIsKinematic(true);
    GameObject* bomb = sphere("Bomb", {0, 9, 0}, 0.2f);
    auto* hinge = bomb->addComponent<HingeJoint>();
    hinge->setConnectedBody(crb);
    // One above the bomb's centre at y 9 is the carrier's centre at y 10.
    hinge->setAnchor({0, 1, 0});
    for (int i = 0; i < 100; ++i) {
        // The target builds on the current position, so one step must run after each call: 100
        // moves of 0.02 bring the carrier from 10 to 8.
        crb->movePosition(carrier->transform().position() + glm::vec3(0, -0.02f, 0));
        fixedSteps(1);
    }
    EXPECT_NEAR(carrier->transform().position().y, 8.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(bomb->transform().position(), carrier->transform().position()), 1.0f, 0.02f);
}

} // namespace
