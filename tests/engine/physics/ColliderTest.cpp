/*
 * Runs small physics scenes and checks what colliders report and where bodies end up. Each test
 * builds objects with the fixture's helpers, advances the world in steps of 1/50 second, then
 * compares positions, query hits or the event strings gathered by ContactRecorder. Event lists are
 * compared whole, so a repeated or missing enter or exit fails as surely as a wrong one. Tests
 * that loop over cases mostly reset the world first, which leaves pointers from the previous case
 * unusable.
 */
#include "engine/physics/Collider.h"

#include "PhysicsFixture.h"

#include <functional>
#include <utility>

using namespace engine;

namespace {

class ColliderTest : public PhysicsFixture {};

TEST_F(ColliderTest, BallThrownAtStackOfThreeBoxesKnocksThemOver)
{
    ground();
    std::vector<GameObject*> stack;
    // Centres at 0.25, 0.75 and 1.25 with sides of 0.5 make the boxes just touch, so the stack has
    // no gap to fall through while it settles.
    for (int i = 0; i < 3; ++i)
        stack.push_back(box("Box" + std::to_string(i), {0, 0.25f + 0.5f * static_cast<float>(i), 6}, glm::vec3(0.5f)));
    fixedSteps(50); // let the stack settle
    for (GameObject* b : stack)
        EXPECT_NEAR(b->transform().position().z, 6.0f, 0.01f);

    // Slightly off centre in x, and low enough to meet Box0, which spans heights 0 to 0.5, before
    // either of the others.
    GameObject* ball = sphere("Ball", {0.05f, 0.35f, 4}, 0.15f);
    ball->getComponent<Rigidbody>()->setMass(2.0f);
    ball->getComponent<Rigidbody>()->setVelocity({0, 0.5f, 12});
    auto* recorder = ball->addComponent<ContactRecorder>();
    fixedSteps(150);

    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front(), "enter:Box0");
    // No box is left where it stood, and the top one has come down.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 stood(0, 0.25f + 0.5f * static_cast<float>(i), 6);
        EXPECT_GT(glm::distance(stack[static_cast<std::size_t>(i)]->transform().position(), stood), 0.2f) << i;
    }
    // The top box stood at 1.25, so a height under 1 means it lost its support instead of only
    // sliding on the stack.
    EXPECT_LT(stack[2]->transform().position().y, 1.0f);
}

TEST_F(ColliderTest, TriggerReportsEnterAndExitOnceForDynamicAndKinematicBodies)
{
    for (bool kinematic : {false, true}) {
        Engine::get().resetWorld();
        Physics::setGravity({0, 0, 0});
        GameObject* volume = triggerBox("Volume", {0, 0, 5}, {4, 4, 1});
        auto* inside = volume->addComponent<ContactRecorder>();
        GameObject* ball = sphere("Ball", {0, 0, 0}, 0.2f);
        auto* rb = ball->getComponent<Rigidbody>();
        auto* passer = ball->addComponent<ContactRecorder>();
        rb->setIsKinematic(kinematic);
        // Both kinds of body cover 0.1 m per step, the kinematic one by movePosition and the other
        // by velocity, so 100 steps carry the ball about 10 m. It overlaps the volume from z 4.3
        // to 5.7, around 14 steps, and must still report one enter and one exit.
        for (int i = 0; i < 100; ++i) {
            if (kinematic)
                rb->movePosition(ball->transform().position() + glm::vec3(0, 0, 0.1f));
            else
                rb->setVelocity({0, 0, 5});
            fixedSteps(1);
        }
        EXPECT_GT(ball->transform().position().z, 9.0f) << kinematic;
        EXPECT_EQ(inside->events, (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"})) << kinematic;
        EXPECT_EQ(passer->events, (std::vector<std::string>{"trigger-enter:Volume", "trigger-exit:Volume"})) << kinematic;
    }
}

// The sheet spans z 5.005 to 5.055. At 30 m/s the ball's centre goes from 4.8 to 5.4 in one step,
// and at 100 m/s from 4 to 6, so at no step end do the two overlap. The contact can only be found
// along the path between steps, and both enter and exit must still arrive.
TEST_F(ColliderTest, FastBallStillCrossesAThinTrigger)
{
    Physics::setGravity({0, 0, 0});
    struct Case {
        const char* name;
        float speed; // metres per second; a step covers speed / 50
    } cases[] = {{"slow", 2.0f}, {"a step longer than the ball", 30.0f}, {"a step of two metres", 100.0f}};
    for (const Case& c : cases) {
        Engine::get().resetWorld();
        Physics::setGravity({0, 0, 0});
        GameObject* sheet = triggerBox("Sheet", {0, 0, 5.03f}, {2, 2, 0.05f});
        auto* heard = sheet->addComponent<ContactRecorder>();
        GameObject* ball = sphere("Ball", {0, 0, 0}, 0.1f);
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, c.speed});
        // Enough steps to cover about 20 m at the case's speed: 500 for 2 m/s, 33 for 30 m/s and
        // 10 for 100 m/s.
        fixedSteps(static_cast<int>(20.0f / c.speed * 50.0f));
        EXPECT_GT(ball->transform().position().z, 6.0f) << c.name;
        EXPECT_EQ(heard->events, (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"})) << c.name;
    }
}

TEST_F(ColliderTest, FastBallLandingInsideADeepTriggerEntersItOnce)
{
    // Each step carries the ball further than its size; some steps end inside the volume.
    for (float speed : {30.0f, 45.0f, 70.0f}) {
        Engine::get().resetWorld();
        Physics::setGravity({0, 0, 0});
        GameObject* volume = triggerBox("Volume", {0, 0, 5}, {3, 3, 1});
        auto* heard = volume->addComponent<ContactRecorder>();
        GameObject* ball = sphere("Ball", {0, 0, 0}, 0.15f);
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, speed});
        fixedSteps(50);
        EXPECT_EQ(heard->events, (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"})) << speed;
    }
}

// Turns its own object off on the first trigger contact.
class DeactivateOnTrigger : public Component {
public:
    void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
};

// Switching an object off while it overlaps a trigger ends the contact silently: the volume keeps
// its enter and hears no exit. This holds whether the change comes in the middle of event delivery
// or between two steps.
TEST_F(ColliderTest, DeactivatingInsideSendsNoExit)
{
    struct Case {
        const char* name;
        bool deactivateBall; // from its own callback; otherwise the test switches it off later
    } cases[] = {{"from the callback", true}, {"between steps", false}};
    for (const Case& c : cases) {
        Engine::get().resetWorld();
        Physics::setGravity({0, 0, 0});
        GameObject* volume = triggerBox("Volume", {0, 0, 0}, {4, 4, 4});
        auto* inside = volume->addComponent<ContactRecorder>();
        GameObject* ball = sphere("Ball", {0, 0, -3}, 0.2f);
        if (c.deactivateBall)
            ball->addComponent<DeactivateOnTrigger>();
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, 6});
        // At 0.12 m per step, 25 steps bring a ball that is still active from z -3 to about 0, the
        // middle of a volume reaching from -2 to 2. The enter has been sent by then and no exit is
        // due yet.
        fixedSteps(25);
        if (!c.deactivateBall) {
            ASSERT_EQ(inside->events.size(), 1u) << c.name;
            ball->setActive(false);
        }
        EXPECT_FALSE(ball->activeSelf()) << c.name;
        // Long enough for a ball still being simulated to leave the far side, so an exit sent late
        // would show up in the list.
        fixedSteps(50);
        EXPECT_EQ(inside->events, std::vector<std::string>{"trigger-enter:Ball"}) << c.name;
        // Nothing there for queries either.
        EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 3.0f, Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE).empty())
            << c.name;
    }
}

// A pair is reported when at least one side has a Rigidbody, and a kinematic one is enough. Two
// colliders without any body stay silent even while they overlap.
TEST_F(ColliderTest, TriggersNeedABodyOnOneSide)
{
    struct Case {
        const char* name;
        bool triggerHasBody;
        bool visitorHasBody;
        bool expectEvents;
    } cases[] = {
        {"scenery visitor in a scenery trigger", false, false, false},
        {"kinematic visitor in a scenery trigger", false, true, true},
        {"scenery visitor in a kinematic trigger", true, false, true},
        {"kinematic visitor in a kinematic trigger", true, true, true},
    };
    for (const Case& c : cases) {
        Engine::get().resetWorld();
        GameObject* volume = triggerBox("Volume", {0, 0, 0}, {2, 2, 2});
        if (c.triggerHasBody)
            volume->addComponent<Rigidbody>()->setIsKinematic(true);
        auto* heard = volume->addComponent<ContactRecorder>();
        GameObject* visitor = box("Visitor", {5, 0, 0}, glm::vec3(0.5f), c.visitorHasBody);
        if (c.visitorHasBody)
            visitor->getComponent<Rigidbody>()->setIsKinematic(true);
        fixedSteps(2);
        // The visitor is placed through its transform and not by movePosition, so the steps that
        // follow must pick up the new pose, for a collider without a body as well.
        visitor->transform().setPosition({0, 0, 0});
        fixedSteps(2);
        visitor->transform().setPosition({5, 0, 0});
        fixedSteps(2);
        const std::vector<std::string> expected =
            c.expectEvents ? std::vector<std::string>{"trigger-enter:Visitor", "trigger-exit:Visitor"} : std::vector<std::string>{};
        EXPECT_EQ(heard->events, expected) << c.name;
    }
}

// Runs a test's reaction on the first collision its object hears about.
class Reaction : public Component {
public:
    std::function<void(Reaction&, const Collision&)> act;
    bool done = false;
    // The flag is set before the reaction runs, so a further contact cannot start it again, even
    // one caused by the reaction itself. The reaction receives this component too, which lets it
    // destroy or change its own object.
    void onCollisionEnter(const Collision& c) override
    {
        if (!done && act) {
            done = true;
            act(*this, c);
        }
    }
};

// Each case changes the world from within a collision callback, on the plate's side, then lets the
// simulation run on. The ball's front reaches the plate when its centre is at about z 4.8, after
// roughly half a second, which leaves about a second for the change to show.
TEST_F(ColliderTest, ChangesMadeInsideCallbacksAreSafe)
{
    struct Case {
        const char* name;
        std::function<void(Reaction&, const Collision&)> act;
        std::function<void(GameObject* plate, GameObject* ball)> check;
    } cases[] = {
        {"destroy the ball", [](Reaction&, const Collision& c) { destroy(&c.gameObject()); },
         [](GameObject*, GameObject* ball) { EXPECT_EQ(ball, nullptr); }},
        {"deactivate the ball", [](Reaction&, const Collision& c) { c.gameObject().setActive(false); },
         [](GameObject*, GameObject* ball) { ASSERT_NE(ball, nullptr); EXPECT_FALSE(ball->activeSelf()); }},
        {"destroy itself", [](Reaction& r, const Collision&) { destroy(&r.gameObject()); },
         [](GameObject* plate, GameObject* ball) {
             EXPECT_EQ(plate, nullptr);
             ASSERT_NE(ball, nullptr);
             EXPECT_TRUE(ball->activeInHierarchy());
         }},
        {"send the ball back", [](Reaction&, const Collision& c) { c.rigidbody->setVelocity({0, 0, -10}); },
         [](GameObject*, GameObject* ball) { ASSERT_NE(ball, nullptr); EXPECT_LT(ball->transform().position().z, 0.0f); }},
        {"let go of the hinge",
         [](Reaction& r, const Collision&) {
             // The plate must stop being kinematic as well as lose its joint, or it would hang in
             // the air. Were the joint still there, it would hold the plate's centre within 0.6 m
             // of the anchor at height 3.6, so a height below 0 proves both changes took hold.
             r.getComponent<Rigidbody>()->setIsKinematic(false);
             destroy(r.getComponent<HingeJoint>());
         },
         [](GameObject* plate, GameObject*) { ASSERT_NE(plate, nullptr); EXPECT_LT(plate->transform().position().y, 0.0f); }},
    };
    for (Case& c : cases) {
        Engine::get().resetWorld();
        GameObject* plate = box("Plate", {0, 3, 5}, {1.2f, 1.2f, 0.1f});
        plate->getComponent<Rigidbody>()->setIsKinematic(true);
        plate->addComponent<HingeJoint>()->setAnchor({0, 0.6f, 0});
        plate->addComponent<Reaction>()->act = c.act;
        GameObject* ball = sphere("Ball", {0, 3, 0}, 0.15f);
        ball->getComponent<Rigidbody>()->setUseGravity(false);
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, 10});
        // Some reactions destroy one of the objects, so the raw pointers must not be used after
        // the run. The Ref gives null for a destroyed object, and the checks test for exactly
        // that.
        const Ref<GameObject> plateRef(plate), ballRef(ball);
        runSeconds(1.5);
        // Adds the case name to failures raised inside the check functions, which do not print it
        // themselves.
        SCOPED_TRACE(c.name);
        c.check(plateRef.get(), ballRef.get());
    }
}

// A gate whose sensor, riding ahead of it on the same body, takes the gate's solid part away
// inside the sensor's callback: the body must come back without that part, so the ball goes on.
TEST_F(ColliderTest, PartTakenOffABodyInsideACallbackNoLongerStopsAnything)
{
    // Sits on the gate, not on the sensor, because trigger events of a child collider are also
    // heard on the object that owns the body.
    struct Opener : Component {
        std::function<void(GameObject& gate)> open;
        void onTriggerEnter(Collider&) override
        {
            // Emptying the member before the call makes this run once, and keeps the function
            // alive in a temporary while it changes the gate.
            if (open)
                std::exchange(open, nullptr)(gameObject());
        }
    };
    struct Case {
        const char* name;
        bool boardIsChild; // the solid part sits on a child object rather than on the body's own
        std::function<void(GameObject& gate)> open;
    } cases[] = {
        {"own collider switched off", false, [](GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }},
        {"child collider switched off", true,
         [](GameObject& g) { g.transform().find("Board")->gameObject().getComponent<BoxCollider>()->setEnabled(false); }},
        {"child collider destroyed", true, [](GameObject& g) { destroy(g.transform().find("Board")->gameObject().getComponent<BoxCollider>()); }},
    };
    for (Case& c : cases) {
        Engine::get().resetWorld();
        Physics::setGravity({0, 0, 0});
        GameObject* gate = GameObject::create("Gate");
        gate->transform().setPosition({0, 0, 5});
        gate->addComponent<Rigidbody>()->setIsKinematic(true);
        GameObject* board = gate;
        if (c.boardIsChild) {
            board = GameObject::create("Board", &gate->transform());
            board->transform().setLocalPosition({0, 0, 0});
        }
        board->addComponent<BoxCollider>()->setSize({2, 2, 0.1f});
        GameObject* sensor = GameObject::create("Sensor", &gate->transform());
        // The sensor covers z 3.25 to 3.75 and is touched when the ball's centre is at 3.1. The
        // board would stop the ball at about 4.8, some 17 steps later at 0.1 m per step, so
        // passing z 6 is possible only if the solid part is really gone.
        sensor->transform().setLocalPosition({0, 0, -1.5f});
        auto* zone = sensor->addComponent<BoxCollider>();
        zone->setSize({2, 2, 0.5f});
        zone->setIsTrigger(true);
        gate->addComponent<Opener>()->open = c.open;
        GameObject* ball = sphere("Ball", {0, 0, 0}, 0.15f);
        ball->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
        runSeconds(2.0);
        EXPECT_GT(ball->transform().position().z, 6.0f) << c.name;
    }
}

// Falling asleep must not count as leaving the ground, so six seconds of rest give a single enter.
// The exit comes only once the crate is lifted.
TEST_F(ColliderTest, RestingBodyGetsOneEnterAndItsExitWhenLifted)
{
    ground();
    GameObject* crate = box("Crate", {0, 1, 0}, glm::vec3(0.5f));
    auto* recorder = crate->addComponent<ContactRecorder>();
    fixedSteps(300); // long enough to fall asleep on the ground
    EXPECT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    EXPECT_EQ(recorder->events, std::vector<std::string>{"enter:Ground"});
    const Collision& hit = recorder->collisions.front();
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    // The contact normal points out of the other object towards the one that hears the event, so
    // the ground gives straight up.
    EXPECT_NEAR(hit.contacts.front().normal.y, 1.0f, 1e-3f);
    // Positive although the crate was falling: the value is the other side's velocity minus its
    // own, here zero minus a downward speed.
    EXPECT_GT(hit.relativeVelocity.y, 1.0f); // it came down onto the ground

    // Setting a velocity has to wake the sleeping body, otherwise the crate would stay where it is
    // and no exit would be sent.
    crate->getComponent<Rigidbody>()->setVelocity({0, 6, 0});
    fixedSteps(10);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
}

TEST_F(ColliderTest, ChildCollidersShapeTheirParentBody)
{
    ground();
    // A dumbbell: two spheres on children, one body.
    auto* bell = GameObject::create("Bell");
    bell->transform().setPosition({0, 3, 0});
    // The body has no collider of its own. Colliders added later on its children must find it
    // through the hierarchy and become parts of it.
    bell->addComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        auto* end = GameObject::create("End", &bell->transform());
        end->transform().setLocalPosition({x, 0, 0});
        end->addComponent<SphereCollider>()->setRadius(0.3f);
        EXPECT_EQ(end->getComponent<SphereCollider>()->attachedRigidbody(), bell->getComponent<Rigidbody>());
    }
    auto* recorder = bell->addComponent<ContactRecorder>();
    fixedSteps(150);
    // Resting height equals the spheres' radius, which shows that the children's shapes carry the
    // body and kept their places at its level.
    EXPECT_NEAR(bell->transform().position().y, 0.3f, 0.02f);
    EXPECT_EQ(bell->transform().childCount(), 2);
    // Both ends landed: one enter per collider pair, heard on the body's object.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"enter:Ground", "enter:Ground"}));
}

TEST_F(ColliderTest, PartTurnedByScriptTurnsWithinItsBody)
{
    // A kinematic frame with a board on a child, tilted by the game rather than by physics.
    auto* frame = GameObject::create("Frame");
    frame->transform().setPosition({0, 0, 5});
    frame->addComponent<Rigidbody>()->setIsKinematic(true);
    frame->addComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    auto* board = GameObject::create("Board", &frame->transform());
    board->addComponent<BoxCollider>()->setSize({2, 2, 0.1f});
    board->transform().setLocalPosition({0, 1, 0});
    fixedSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, hit));
    // The board's centre is at z 5 and it is 0.1 thick, so its near face lies at 4.95. The frame's
    // own small box reaches only to height 0.1 and is out of the ray's way at height 1.
    EXPECT_NEAR(hit.distance, 4.95f, 1e-3f);
    EXPECT_EQ(hit.collider, board->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody(), frame->getComponent<Rigidbody>());

    board->transform().setLocalEulerAngles({90, 0, 0}); // laid flat: the ray now passes over it
    fixedSteps(1);
    EXPECT_FALSE(Physics::raycast({0, 1.2f, 0}, {0, 0, 1}, hit, 10.0f));
    // Upright, the board filled only z 4.95 to 5.05, so a ray coming down at 5.5 would have missed
    // it. Lying flat it reaches from z 4 to 6 with its top at 1 + 0.05.
    ASSERT_TRUE(Physics::raycast({0, 5, 5.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.05f, 1e-3f);
}

// A sleeping body is not moved by gravity, so it has to be woken when its support goes, whether
// that support is moved through its transform or switched off.
TEST_F(ColliderTest, RemovingWhatABodyRestsOnWakesIt)
{
    GameObject* shelf = box("Shelf", {0, 1, 0}, {2, 0.2f, 2}, false);
    GameObject* crate = box("Crate", {0, 1.35f, 0}, glm::vec3(0.5f));
    fixedSteps(300);
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    shelf->transform().setPosition({0, -3, 0}); // moved away rather than removed
    fixedSteps(30);
    // The crate slept at 1.35. Half a second and a little more of free fall takes it below 0,
    // while a crate left asleep would not have moved.
    EXPECT_LT(crate->transform().position().y, 0.0f);
    fixedSteps(300);
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    shelf->setActive(false);
    fixedSteps(30);
    // On the lowered shelf the crate rests at -3 + 0.1 + 0.25 = -2.65, so a height below -3 means
    // it fell again after the shelf was switched off.
    EXPECT_LT(crate->transform().position().y, -3.0f);
}

// The pairs are chosen to tell an average from other rules: (1, 0) and (0.5, 0.5) both average
// 0.5, whereas a minimum, a maximum or a product would give them different bounces.
TEST_F(ColliderTest, BounceUsesTheAverageOfBothBounciness)
{
    // Height of the first bounce after a 2 m drop.
    auto bounce = [this](float ballValue, float floorValue) {
        Engine::get().resetWorld();
        ground()->getComponent<Collider>()->setBounciness(floorValue);
        GameObject* ball = sphere("Ball", {0, 2.2f, 0}, 0.2f);
        ball->getComponent<Collider>()->setBounciness(ballValue);
        float peak = 0.0f;
        bool rising = false;
        for (int i = 0; i < 150; ++i) {
            fixedSteps(1);
            // Stays true once the ball has first moved upwards, so the drop height of 2 m is not
            // taken for the peak. Later bounces are lower and cannot raise the maximum.
            rising |= ball->getComponent<Rigidbody>()->velocity().y > 0.0f;
            if (rising)
                peak = std::max(peak, ball->transform().position().y - 0.2f);
        }
        return peak;
    };
    EXPECT_LT(bounce(0.0f, 0.0f), 0.01f);
    const float half = bounce(1.0f, 0.0f);
    EXPECT_NEAR(bounce(0.0f, 1.0f), half, 0.01f);
    EXPECT_NEAR(bounce(0.5f, 0.5f), half, 0.01f);
    const float high = bounce(0.8f, 0.8f);
    EXPECT_NEAR(bounce(0.6f, 1.0f), high, 0.01f);
    EXPECT_GT(half, 0.2f);
    // Bounce height goes with the square of the bounciness: from 2 m, 0.8 gives about 1.28 m and
    // 0.5 about 0.5 m.
    EXPECT_GT(high, 2.0f * half); // e 0.8 against e 0.5: more than twice the height
}

TEST_F(ColliderTest, EachShapeRestsOnItsOutline)
{
    const std::vector<glm::vec3> cube = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                         {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
        // Distance from the origin down to the lowest point of the shape. The standing capsule's
        // height includes its caps, so 1.2 gives 0.6. The scaled cylinder gives 0.15 times 2, and
        // the box of 0.4 raised by 0.2 has its underside at the origin, so 0.
        float restingHeight; // of the object's origin
    } cases[] = {
        {"sphere", [](GameObject* o) { o->addComponent<SphereCollider>()->setRadius(0.3f); }, 0.3f},
        {"box", [](GameObject* o) { o->addComponent<BoxCollider>()->setSize({1, 0.4f, 1}); }, 0.2f},
        {"small box", [](GameObject* o) { o->addComponent<BoxCollider>()->setSize(glm::vec3(0.05f)); }, 0.025f},
        {"capsule", [](GameObject* o) { auto* c = o->addComponent<CapsuleCollider>(); c->setRadius(0.25f); c->setHeight(1.2f); }, 0.6f},
        {"capsule lying", [](GameObject* o) { auto* c = o->addComponent<CapsuleCollider>(); c->setRadius(0.25f); c->setDirection(0); }, 0.25f},
        {"cylinder", [](GameObject* o) { auto* c = o->addComponent<CylinderCollider>(); c->setRadius(0.1f); c->setHeight(0.3f); }, 0.15f},
        {"scaled cylinder", [](GameObject* o) {
             o->transform().setLocalScale({1, 2, 1});
             auto* c = o->addComponent<CylinderCollider>(); c->setRadius(0.1f); c->setHeight(0.3f); }, 0.3f},
        {"hull", [&cube](GameObject* o) { o->addComponent<MeshCollider>()->setMesh(cube, {}); }, 0.5f},
        {"off-centre box", [](GameObject* o) { auto* b = o->addComponent<BoxCollider>(); b->setSize(glm::vec3(0.4f)); b->setCenter({0, 0.2f, 0}); }, 0.0f},
    };
    for (const Case& c : cases) {
        Engine::get().resetWorld();
        ground();
        auto* o = GameObject::create(c.name);
        o->transform().setPosition({0, 2, 0});
        // Rotation is frozen so that a standing capsule or cylinder cannot tip over and come to
        // rest on its side at another height.
        o->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FREEZE_ROTATION);
        c.add(o);
        fixedSteps(150);
        EXPECT_NEAR(o->transform().position().y, c.restingHeight, 0.01f) << c.name;
    }
}

TEST_F(ColliderTest, BoundsFollowShapeScaleAndRotation)
{
    struct Case {
        const char* name;
        glm::vec3 scale;
        glm::vec3 euler;
        // Size of the world-aligned box around the shape: scale multiplies each axis, so 3 times
        // 0.5 is 1.5, and a quarter turn about y swaps x and z. No step runs in between, so
        // bounds() must follow the transform by itself.
        glm::vec3 expectedSize;
    } cases[] = {
        {"plain", {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
        {"scaled", {2, 1, 0.5f}, {0, 0, 0}, {2, 2, 1.5f}},
        {"turned", {1, 1, 1}, {0, 90, 0}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        GameObject* o = box(c.name, {1, 2, 3}, {1, 2, 3}, false);
        o->transform().setLocalScale(c.scale);
        o->transform().setEulerAngles(c.euler);
        const Bounds b = o->getComponent<BoxCollider>()->bounds();
        EXPECT_NEAR(glm::length(b.center - glm::vec3(1, 2, 3)), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(b.size - c.expectedSize), 0.0f, 1e-4f) << c.name;
    }
    auto* m = GameObject::create("Board");
    m->transform().setPosition({0, 1, 0});
    m->addComponent<MeshCollider>()->setMesh({{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0.5f}}, {0, 1, 2, 0, 2, 3, 1, 2, 9});
    const Bounds mb = m->getComponent<MeshCollider>()->bounds();
    // The highest vertex is at 2 in the mesh and the object stands at 1, so the bounds reach 3.
    EXPECT_NEAR(mb.max().y, 3.0f, 1e-5f);
    EXPECT_NEAR(mb.min().x, -1.0f, 1e-5f);
    EXPECT_EQ(m->getComponent<MeshCollider>()->indices().size(), 6u); // the triangle naming vertex 9 is dropped
}

TEST_F(ColliderTest, StaticMeshHoldsUpAndRadiusChangesAtRunTime)
{
    auto* floor = GameObject::create("Floor");
    // Both triangles are wound so that their normals point up, towards the ball. The floor has no
    // Rigidbody, so the mesh keeps its triangles as flat, fixed ground.
    floor->addComponent<MeshCollider>()->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = sphere("Ball", {0, 2, 0}, 0.25f);
    fixedSteps(100);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    // Growing the radius from 0.25 to 0.5 leaves the ball a quarter of a metre deep in the floor.
    // It must be pushed up to its new resting height and not slip through the thin mesh.
    ball->getComponent<SphereCollider>()->setRadius(0.5f);
    fixedSteps(50);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

} // namespace
