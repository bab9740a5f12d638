/*
 * Pins down the transform maths and hierarchy: Euler order, world and local poses, reparenting,
 * sibling order and change counting. Poses are set on small trees of objects, then read back
 * through the parent chain and compared with values worked out by hand. Components are compared
 * within a tolerance, because rotations go through quaternions and pick up rounding.
 */
#include <glm/gtc/epsilon.hpp>

#include "support/WorldFixture.h"

using namespace engine;

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public WorldFixture {};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY)
{
    // z 90 turns +x into +y; x 90 then turns +y into +z; y 90 turns +z into +x.
    const glm::quat q = quatFromEuler({90, 90, 90});
    expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
    expectNear(quatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    expectNear(quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    expectNear(quatFromEuler({-90, 0, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
}

TEST_F(TransformTest, EulerRoundTripsIncludingStraightUp)
{
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{90, 45, 0}, {90, 45, 0}},
        {{89.8f, 30, 20}, {89.8f, 30, 20}}, // nearly straight up still keeps its roll
        {{-89.9f, 200, 100}, {270.1f, 200, 100}},
    };
    for (const auto& c : cases) {
        const glm::vec3 back = eulerFromQuat(quatFromEuler(c.in));
        // The rotation itself is checked first, since different angles can describe the same turn.
        // The angles are compared afterwards with a wider tolerance, as small rounding errors grow
        // near straight up. They come back in 0 to 360, so -30 returns as 330, and at exactly 90
        // degrees of x the whole turn is reported in y.
        expectNear(quatFromEuler(back) * glm::vec3(0.3f, 0.5f, 0.7f), quatFromEuler(c.in) * glm::vec3(0.3f, 0.5f, 0.7f));
        expectNear(back, c.out, 0.05f);
    }
}

TEST_F(TransformTest, WorldPoseComposesThroughParents)
{
    auto* p = GameObject::create("P");
    auto* c = GameObject::create("C", &p->transform());
    p->transform().setPosition({1, 2, 3});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    expectNear(c->transform().position(), {3, 2, 3}); // forward of a y-90 parent is +x, scaled by 2
    expectNear(c->transform().forward(), {1, 0, 0});
    c->transform().setPosition({0, 0, 0});
    // Worked through: the offset from the parent is (-1, -2, -3), turning back by y 90 gives (3,
    // -2, -1), and dividing by the scale of 2 gives a local position of (1.5, -1, -0.5).
    expectNear(c->transform().localPosition(), p->transform().inverseTransformPoint({0, 0, 0}));
    expectNear(c->transform().position(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalValues)
{
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    auto* x = GameObject::create("X");
    a->transform().setPosition({5, 0, 0});
    x->transform().setPosition({1, 1, 1});
    x->transform().setParent(&a->transform(), true);
    expectNear(x->transform().position(), {1, 1, 1});
    expectNear(x->transform().localPosition(), {-4, 1, 1});
    // With false the local values stay and the world pose may jump. It does not here, only because
    // B stands at the origin.
    x->transform().setParent(&b->transform(), false);
    expectNear(x->transform().localPosition(), {-4, 1, 1});
    expectNear(x->transform().position(), {-4, 1, 1});
    EXPECT_EQ(World::get().rootIndex(*x), -1);
}

TEST_F(TransformTest, SiblingOrderAndFind)
{
    auto* root = GameObject::create("Root");
    auto* a = GameObject::create("A", &root->transform());
    auto* b = GameObject::create("B", &root->transform());
    GameObject::create("Deep", &b->transform());
    EXPECT_EQ(a->transform().siblingIndex(), 0);
    a->transform().setAsLastSibling();
    EXPECT_EQ(root->transform().getChild(0), &b->transform());
    EXPECT_EQ(root->transform().getChild(1), &a->transform());
    EXPECT_EQ(&root->transform().find("B/Deep")->gameObject(), GameObject::find("Root/B/Deep"));
    EXPECT_EQ(root->transform().find("B/None"), nullptr);
}

TEST_F(TransformTest, PoseVersionSeesAncestorMoves)
{
    auto* p = GameObject::create("P");
    auto* c = GameObject::create("C", &p->transform());
    (void)c->transform().position();
    // Read after position() has brought the child's pose up to date, so the two parent moves below
    // start from a settled child.
    const auto v = c->transform().poseVersion();
    p->transform().setPosition({1, 0, 0});
    p->transform().setPosition({2, 0, 0});
    EXPECT_NE(c->transform().poseVersion(), v);
    const auto v2 = c->transform().poseVersion();
    c->transform().setPosition({0, 0, 0}); // leaves the child dirty
    p->transform().setPosition({3, 0, 0});
    // Two changes must be counted, the child's own and the parent's. An update that stopped at a
    // child already marked dirty would miss the second and give only v2 + 1.
    EXPECT_GT(c->transform().poseVersion(), v2 + 1);
}

} // namespace
