/*
 * Checks what gatherFrame collects from a scene, without drawing anything. The fixture sets up a
 * camera, a light and a floor that is only a collider; each test adds its own objects, gathers a
 * RenderFrame and inspects its lists. The tests cover how meshes are split and ordered, where blob
 * shadows land and how strong they are, and the order of sprites and UI commands. Objects are told
 * apart by their place in the world, so a test's objects need distinct positions.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UI.h"

#include "support/WorldFixture.h"

using namespace engine;

namespace {

constexpr int W = 200, H = 200;

// A small scene gathered headless: a camera looking at a 2 × 2 m floor box, balls above and
// beside it, a blended pane, a floor-sized plane and a UI of two boxes.
class RenderFrameTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(W, H);
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0.0f, 3.0f, -6.0f});
        cam->transform().lookAt({0.0f, 0.5f, 0.0f});
        _camera = cam->addComponent<Camera>();
        // Matches the square W by H target the frames are gathered for.
        _camera->setAspect(1.0f);
        GameObject* sun = GameObject::create("Sun");
        sun->transform().setEulerAngles({50.0f, 10.0f, 0.0f});
        _light = sun->addComponent<Light>();
        // No floor plane within a shadow's reach: shadows fall only on colliders.
        _light->shadowPlaneY = -20.0f;

        // Centred at y = -0.5 and 1 high, the box has its top at y = 0 and reaches from -1 to 1 in
        // x and z. Without a renderer it adds nothing to the mesh lists.
        GameObject* floor = GameObject::create("Floor");
        floor->transform().setPosition({0.0f, -0.5f, 0.0f});
        floor->addComponent<BoxCollider>()->setSize({2.0f, 1.0f, 2.0f});
    }

    // Balls share one mesh and get no collider, so a ball by itself cannot catch a shadow.
    GameObject* ball(const std::string& name, glm::vec3 at, const Material& look = Material::colored({1, 0, 0, 1}))
    {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(at);
        o->addComponent<MeshRenderer>()->set(_ballMesh, look);
        return o;
    }

    RenderFrame gather(const Camera* camera)
    {
        RenderFrame f;
        gatherFrame(f, camera, W, H);
        return f;
    }

    // Finds a shadow by its centre in x and z, taken as the midpoint of opposite corners 0 and 2;
    // height is ignored, so casters must not stand above one another. The result points into f,
    // which must outlive it, and is null when there is no match.
    static const FrameQuad* shadowUnder(const RenderFrame& f, glm::vec3 at)
    {
        for (const FrameQuad& q : f.shadows) {
            const glm::vec3 centre = (q.corners[0] + q.corners[2]) * 0.5f;
            if (std::abs(centre.x - at.x) < 1e-4f && std::abs(centre.z - at.z) < 1e-4f)
                return &q;
        }
        return nullptr;
    }

    MeshPtr _ballMesh = Mesh::sphere(0.25f);
    Camera* _camera = nullptr;
    Light* _light = nullptr;
};

TEST_F(RenderFrameTest, MeshesAreSortedIntoSceneryOpaqueAndBlendedWithTheirWorldPlace)
{
    GameObject* plane = GameObject::create("Ground");
    plane->addComponent<MeshRenderer>()->set(Mesh::plane(40.0f, 40.0f), Material::colored({0, 1, 0, 1}));
    // The far ball is made before the near one, so the near-to-far order expected below cannot
    // come from the order of creation.
    ball("Far", {0.0f, 1.0f, 1.0f});
    GameObject* nearBall = ball("Near", {0.5f, 1.0f, -1.0f});
    nearBall->transform().setLocalScale(glm::vec3(2.0f));
    Material glass = Material::colored({1, 1, 1, 0.5f});
    glass.blend = BlendMode::ALPHA;
    ball("Glass far", {0.0f, 1.0f, 0.8f}, glass);
    ball("Glass near", {0.0f, 1.0f, -0.8f}, glass);
    // Neither this disabled renderer nor the one without a mesh may appear in a list; the exact
    // sizes checked below would show them.
    ball("Hidden", {0.0f, 1.0f, 0.0f})->getComponent<MeshRenderer>()->setEnabled(false);
    GameObject* empty = GameObject::create("No mesh");
    empty->addComponent<MeshRenderer>();

    const RenderFrame f = gather(_camera);
    ASSERT_TRUE(f.hasCamera);
    EXPECT_EQ(f.width, W);
    EXPECT_EQ(f.height, H);
    EXPECT_EQ(f.background, _camera->backgroundColor);
    EXPECT_EQ(f.view.position, _camera->transform().position());
    // Two unit directions have a dot product of 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(f.light.direction, _light->direction()), 1.0f, 1e-5f);

    // The plane reaches about 28.3 from its centre, half the diagonal of 40 by 40, while the
    // balls, at 0.25 and 0.5, belong in the opaque list.
    ASSERT_EQ(f.scenery.size(), 1u);
    EXPECT_GE(f.scenery[0].radius, SCENERY_RADIUS);
    // Opaque near to far, blended far to near; the near ball's scale is in its matrix and radius.
    ASSERT_EQ(f.opaque.size(), 2u);
    // Column 3 of the matrix holds the translation. The radius is the mesh's 0.25 times the scale
    // of 2.
    EXPECT_EQ(glm::vec3(f.opaque[0].model[3]), nearBall->transform().position());
    EXPECT_NEAR(f.opaque[0].radius, 0.5f, 1e-4f);
    EXPECT_EQ(glm::vec3(f.opaque[1].model[3]), glm::vec3(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(f.opaque[1].mesh, _ballMesh);
    ASSERT_EQ(f.blended.size(), 2u);
    // The camera stands at z = -6, so z = 0.8 is the farther pane and must be drawn first for the
    // nearer one to blend over it.
    EXPECT_FLOAT_EQ(f.blended[0].model[3].z, 0.8f);
    EXPECT_FLOAT_EQ(f.blended[1].model[3].z, -0.8f);
    EXPECT_EQ(f.blended[0].material.blend, BlendMode::ALPHA);
}

TEST_F(RenderFrameTest, BlobShadowsFallOnTheFirstColliderBelowThatIsNotTheCastersOwn)
{
    // One caster and whether it should get a shadow. The floor ends at x = 1, so the ball at 2.5
    // has nothing under it, and the one at height 5 is over the floor but too high.
    struct Case {
        const char* name;
        glm::vec3 at;
        bool shadow;
    } cases[] = {
        {"above the floor", {0.0f, 1.0f, 0.0f}, true},
        {"resting low on the floor", {0.6f, 0.3f, -0.6f}, true},
        {"beside the floor, nothing below", {2.5f, 1.0f, 0.0f}, false},
        {"above the floor, out of a shadow's reach", {-0.6f, 5.0f, 0.6f}, false},
    };
    for (const Case& c : cases) {
        GameObject* o = ball(c.name, c.at);
        // A collider of the caster's own right under it must not catch its shadow.
        GameObject* base = GameObject::create("Base");
        base->transform().setParent(&o->transform(), false);
        // The box spans 0.25 to 0.35 below the ball's centre, touching its underside, so a search
        // straight down meets it first. For the ball at height 1, a shadow caught there would lie
        // near y = 0.75 instead of 0.003.
        base->transform().setLocalPosition({0.0f, -0.3f, 0.0f});
        base->addComponent<BoxCollider>()->setSize({0.2f, 0.1f, 0.2f});
    }
    GameObject* shy = ball("Casts none", {-0.6f, 1.0f, -0.6f});
    // This ball is over the floor and within reach, so only the flag can keep its shadow away.
    shy->getComponent<MeshRenderer>()->castShadows = false;

    const RenderFrame f = gather(_camera);
    EXPECT_FALSE(shadowUnder(f, shy->transform().position()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameQuad* q = shadowUnder(f, c.at);
        // Stops the test on a mismatch, so that past the null check below q is a shadow that was
        // expected.
        ASSERT_EQ(q != nullptr, c.shadow);
        if (!q)
            continue;
        for (const glm::vec3& corner : q->corners)
            EXPECT_NEAR(corner.y, 0.003f, 1e-4f) << "a hair above the floor's top";
        // Corners 0 and 2 are opposite, so their difference in x is the full width, compared with
        // the ball's diameter of 0.5.
        EXPECT_GT(q->corners[2].x - q->corners[0].x, 2.0f * 0.25f) << "wider than the ball";
        EXPECT_GT(q->color.a, 0.0f);
        EXPECT_LE(q->color.a, _light->shadowStrength);
        EXPECT_TRUE(q->texture);
    }
    // Counting the whole list also catches a stray shadow that lies under none of the casters
    // looked up above.
    EXPECT_EQ(f.shadows.size(), 2u);
    // The higher of two casters gets the fainter shadow.
    EXPECT_LT(shadowUnder(f, cases[0].at)->color.a, shadowUnder(f, cases[1].at)->color.a);
}

TEST_F(RenderFrameTest, QuadsGoFarToNearAndTheUiKeepsTheCanvasOrder)
{
    // Made in neither rising nor falling z, so the sorted result cannot be the order of creation.
    for (float z : {-1.0f, 2.0f, 0.5f}) {
        GameObject* s = GameObject::create("Sprite");
        s->transform().setPosition({0.0f, 1.0f, z});
        s->addComponent<SpriteRenderer>()->size = {0.3f, 0.3f};
    }
    GameObject* behind = GameObject::create("Behind the camera");
    // The camera is at z = -6 looking towards the origin, so z = -9 lies behind it.
    behind->transform().setPosition({0.0f, 3.0f, -9.0f});
    behind->addComponent<SpriteRenderer>();

    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    Image* back = ui::createImage("Back", &canvas->transform(), {1, 0, 0, 1});
    ui::place(back->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* front = ui::createImage("Front", &canvas->transform(), {0, 0, 1, 1});
    ui::place(front->gameObject(), {0.5f, 0.5f}, {0, 0}, {40, 40});

    // The casts give both entries the same type, which the braced list needs. The second pass,
    // with a null camera, must still gather the UI but no meshes or sprites.
    for (const Camera* camera : {static_cast<const Camera*>(_camera), static_cast<const Camera*>(nullptr)}) {
        SCOPED_TRACE(camera ? "with a camera" : "without a camera");
        const RenderFrame f = gather(camera);
        ASSERT_EQ(f.ui.commands.size(), 2u);
        // Back was made first and must come first; the other way round, its larger box would cover
        // the front one.
        EXPECT_EQ(f.ui.commands[0].color, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(f.ui.commands[1].color, glm::vec4(0, 0, 1, 1));
        EXPECT_EQ(f.hasCamera, camera != nullptr);
        if (!camera) {
            EXPECT_TRUE(f.quads.empty());
            EXPECT_TRUE(f.opaque.empty());
            continue;
        }
        ASSERT_EQ(f.quads.size(), 3u) << "the sprite behind the camera is culled";
        EXPECT_TRUE(std::is_sorted(f.quads.begin(), f.quads.end(),
                                   [](const FrameQuad& a, const FrameQuad& b) { return a.depth > b.depth; }));
        // The sprites are not rotated, so each corner has its sprite's own z; the farthest, at 2,
        // leads the list.
        EXPECT_FLOAT_EQ(f.quads.front().corners[0].z, 2.0f);
    }
}

} // namespace
