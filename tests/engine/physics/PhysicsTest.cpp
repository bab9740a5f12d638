/*
 * Checks the world-wide physics calls: ray, overlap and sweep queries with their layer and trigger
 * filters, ignored layer pairs, world reset and repeatability. The query tests place objects and
 * ask at once, without a step, so new colliders have to be visible to queries immediately. The
 * other tests run the simulation and then look at poses, queries or the state hash. Gravity and
 * ignored pairs are global; the fixture puts them back after each test.
 */
#include "engine/physics/Physics.h"

#include <bit>

#include "PhysicsFixture.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class PhysicsTest : public PhysicsFixture {};

TEST_F(PhysicsTest, RayThroughScreenPointHitsWhatIsDrawnThere)
{
    const int ball = 8, fire = 9;
    LayerMask::setLayerName(ball, "Ball");
    LayerMask::setLayerName(fire, "Fireball");
    auto* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 2, -5});
    cam->transform().setEulerAngles({10, 0, 0});
    auto* camera = cam->addComponent<Camera>();
    camera->setPixelSize(720, 1280);

    // Along the ray lie the veil at z 0, this ball at z 2 and the front of the far box at z 7.5.
    // No step runs in this test, so the ball doesn't fall out of line.
    GameObject* near = sphere("Near", {0.3f, 0.5f, 2}, 0.3f);
    near->setLayer(ball);
    GameObject* far = box("Far", {0.3f, 0.5f, 8}, {6, 6, 1}, false);
    GameObject* veil = triggerBox("Veil", {0.3f, 0.5f, 0}, {2, 2, 0.1f});
    // Going from world to pixel and back to a ray tests both camera conversions together: the ray
    // must pass through the ball's centre again.
    const glm::vec3 pixel = camera->worldToScreenPoint({0.3f, 0.5f, 2});
    const Ray ray = camera->screenPointToRay({pixel.x, pixel.y});

    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        // The nearest object that passes both filters, or null where the ray should hit nothing.
        GameObject* expected;
    } cases[] = {
        {"everything, triggers included", Physics::ALL_LAYERS, QueryTriggerInteraction::COLLIDE, veil},
        {"everything, triggers ignored", Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE, near},
        {"balls only", LayerMask::getMask({"Ball", "Fireball"}), QueryTriggerInteraction::COLLIDE, near},
        {"default layer only", LayerMask::getMask({"Default"}), QueryTriggerInteraction::IGNORE, far},
        {"fireballs only", LayerMask::getMask({"Fireball"}), QueryTriggerInteraction::COLLIDE, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::raycast(ray, hit, Physics::INF, c.mask, c.triggers);
        EXPECT_EQ(got, c.expected != nullptr) << c.name;
        // The collider is read only after a hit, as a miss need not fill it in.
        EXPECT_EQ(got ? &hit.collider->gameObject() : nullptr, c.expected) << c.name;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(ray, hit, Physics::INF, LayerMask::getMask({"Ball"})));
    // A ray aimed at the centre meets the surface one radius, 0.3, away from it.
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0.3f, 0.5f, 2)), 0.3f, 1e-3f);
    EXPECT_NEAR(hit.distance, glm::distance(ray.origin, hit.point), 1e-3f);
    EXPECT_LT(glm::dot(hit.normal, ray.direction), 0.0f);
    EXPECT_EQ(hit.rigidbody(), near->getComponent<Rigidbody>());
    EXPECT_FALSE(Physics::raycast(ray, hit, 1.0f)); // too short to reach anything solid
    // Called without a trigger argument, so the veil counts along with the ball and the far box.
    EXPECT_EQ(Physics::raycastAll(ray.origin, ray.direction).size(), 3u);

    // An inactive object must drop out of queries at once, which lets the ray through to the box
    // behind.
    near->setActive(false);
    ASSERT_TRUE(Physics::raycast(ray, hit, Physics::INF, Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE));
    EXPECT_EQ(&hit.collider->gameObject(), far);
}

TEST_F(PhysicsTest, OverlapFindsExactlyTheBodiesInside)
{
    Physics::setGravity({0, 0, 0});
    const glm::vec3 centre(1, 2, 3);
    struct Case {
        const char* name;
        glm::vec3 offset;
        // True when the distance to the centre less the sphere's radius of 0.2 is below the query
        // radius of 4.5; the outer edge case gives 4.8 - 0.2 = 4.6 and stays out.
        bool inside;
    } cases[] = {
        {"at the centre", {0, 0, 0}, true},
        {"well inside", {0, 3, 0}, true},
        {"edge just inside", {4.6f, 0, 0}, true}, // 4.6 - radius 0.2 = 4.4
        {"edge just outside", {0, 0, -4.8f}, false},
        {"far", {10, 0, 0}, false},
        {"diagonal outside", {3, 3, 3}, false}, // 5.196 - 0.2
    };
    std::vector<GameObject*> made;
    for (const Case& c : cases)
        made.push_back(sphere(c.name, centre + c.offset, 0.2f));
    GameObject* drum = sphere("Self", centre, 0.3f);
    drum->getComponent<SphereCollider>()->setIsTrigger(true);

    // Names are listed in the order the spheres were made. The vectors are compared whole, so the
    // queries must return hits in that order too.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.inside)
            expected.push_back(c.name);
    }
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(Physics::overlapSphere(centre, 4.5f, Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE)), expected);

    // The same through a sweep of length 0, as the drums ask for it; now triggers count too.
    std::vector<std::string> swept;
    for (const RaycastHit& h : Physics::sphereCastAll(centre, 4.5f, {0, 0, 1}, 0.0f, Physics::ALL_LAYERS))
        swept.push_back(h.collider->gameObject().name());
    // The drum was made last, so it comes last. The first query left it out because it is a
    // trigger.
    expected.push_back("Self");
    EXPECT_EQ(swept, expected);
}

TEST_F(PhysicsTest, SphereSweepHitsWhatLiesAhead)
{
    box("Wall", {0, 0, 10}, {4, 4, 1}, false);
    box("Aside", {5, 0, 5}, {1, 1, 1}, false);
    const auto hits = Physics::sphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Wall");
    // The wall's front is at z 9.5 and the sphere touches it with its front, 0.5 ahead of its
    // centre, so the centre travels 9. The box aside starts at x 4.5, far outside the sweep.
    EXPECT_NEAR(hits[0].distance, 9.0f, 0.05f);
}

TEST_F(PhysicsTest, ResetLeavesAnEmptyWorld)
{
    ground();
    GameObject* a = sphere("A", {0, 1, 0});
    a->addComponent<HingeJoint>();
    triggerBox("Zone", {0, 0, 0}, {3, 3, 3});
    fixedSteps(5);
    // Proves that there is something to clear; otherwise the checks after the reset would pass for
    // nothing.
    ASSERT_FALSE(Physics::overlapSphere({0, 0, 0}, 2.0f).empty());
    // The hash is taken straight after the reset. Stepping the empty world below must not change
    // it.
    const std::uint64_t emptyHash = [] {
        Engine::get().resetWorld();
        return Physics::stateHash();
    }();
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 100.0f).empty());
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
    fixedSteps(5);
    EXPECT_EQ(Physics::stateHash(), emptyHash);
}

TEST_F(PhysicsTest, IgnoredLayersPassThrough)
{
    LayerMask::setLayerName(8, "Ball");
    ground();
    GameObject* a = sphere("A", {0, 1, 0});
    GameObject* b = sphere("B", {0.2f, 3, 0});
    a->setLayer(8);
    b->setLayer(8);
    // The pair names the same layer twice, so bodies on layer 8 pass through each other but still
    // land on the ground.
    Physics::ignoreLayerCollision(8, 8);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 8));
    fixedSteps(150);
    // Both rest on the ground, one inside the other.
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);

    // The ground was never given a layer and is on layer 0. The change must also take hold on
    // contacts that already exist, as both balls are resting on it by now.
    Physics::ignoreLayerCollision(8, 0);
    fixedSteps(50);
    EXPECT_LT(a->transform().position().y, -1.0f); // the ground no longer holds them
}

// One scene of falling, colliding and hinged bodies, with contact callbacks that steer it.
class Nudger : public Component {
public:
    // The push depends on the contact's relative velocity, so a callback that comes in another
    // order or with slightly different values changes the motion that follows and shows up in the
    // final poses.
    void onCollisionEnter(const Collision& c) override
    {
        if (auto* rb = getComponent<Rigidbody>())
            rb->addForce(glm::vec3(0.3f, 2.0f, 0) + c.relativeVelocity * 0.1f, ForceMode::IMPULSE);
    }
};

TEST_F(PhysicsTest, SameSceneTwiceGivesIdenticalPoses)
{
    // Clears the world in one of two ways, builds and plays the scene, and returns the pose of
    // every body found together with the state hash.
    auto run = [this](bool resetFirst) {
        if (resetFirst) {
            Engine::get().resetWorld();
        } else {
            // As a level is cleared away in play: destroyed, no reset call.
            for (GameObject* root : std::vector<GameObject*>(World::get().roots()))
                destroy(root);
            // Destroyed objects go in the course of a frame, so one has to pass before the new
            // scene is built in their place.
            step();
        }
        ground();
        for (int i = 0; i < 12; ++i) {
            const float f = static_cast<float>(i);
            // Every third object is a sphere, the others are boxes: i = 3 gives a sphere at
            // (-0.31, 2.8, 0.21). The close, uneven spacing makes them collide on the way down.
            GameObject* o = i % 3 == 0 ? sphere("S" + std::to_string(i), {0.13f * f - 0.7f, 1 + 0.6f * f, 0.07f * f}, 0.25f)
                                       : box("B" + std::to_string(i), {0.1f * f, 0.5f + 0.55f * f, -0.05f * f}, glm::vec3(0.5f));
            o->addComponent<Nudger>();
        }
        auto* can = GameObject::create("Can");
        can->transform().setPosition({1.5f, 2, 0});
        can->addComponent<Rigidbody>();
        can->addComponent<CylinderCollider>()->setHeight(0.4f);
        GameObject* p = box("Plate", {-2, 3, 0}, {1, 1, 0.1f});
        p->addComponent<HingeJoint>()->setAnchor({0, 0.5f, 0});
        GameObject* ball = sphere("Ball", {-2, 2.5f, -3}, 0.15f);
        // The ball needs about 0.31 s to reach the plate and is then near y 2.95, close to the
        // plate's centre, so the hinge takes part in the scene.
        ball->getComponent<Rigidbody>()->setVelocity({0, 3, 9});
        runSeconds(5.0);
        std::vector<float> poses;
        // Values are later compared by index, so the search must list the bodies in the same order
        // in each run. Each body adds 7 floats, and 15 bodies give 105.
        for (Rigidbody* rb : findObjectsOfType<Rigidbody>()) {
            const glm::vec3 pos = rb->position();
            const glm::quat q = rb->rotation();
            poses.insert(poses.end(), {pos.x, pos.y, pos.z, q.w, q.x, q.y, q.z});
        }
        return std::make_pair(poses, Physics::stateHash());
    };
    const auto first = run(true);
    for (bool resetFirst : {true, false}) {
        const auto again = run(resetFirst);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // first one's size.
        ASSERT_EQ(first.first.size(), again.first.size());
        // Floats are compared by their bits, so even a difference in the last digit or in the sign
        // of a zero fails.
        for (std::size_t i = 0; i < first.first.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(first.first[i]), std::bit_cast<std::uint32_t>(again.first[i])) << i;
        EXPECT_EQ(first.second, again.second) << resetFirst;
    }
}

} // namespace
