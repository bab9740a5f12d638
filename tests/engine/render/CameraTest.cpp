#include "engine/render/Camera.h"

#include <cmath>

#include "engine/platform/Application.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class CameraTest : public WorldFixture {
protected:
    Camera* makeCamera()
    {
        auto* o = GameObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({0, 2, -5});
        o->transform().setEulerAngles({10, 0, 0});
        auto* c = o->addComponent<Camera>();
        c->setPixelSize(720, 1280);
        return c;
    }
};

TEST_F(CameraTest, WorldAndScreenRoundTrip)
{
    Camera* cam = makeCamera();
    EXPECT_EQ(Camera::main(), cam);
    for (glm::vec3 p : {glm::vec3(0, 0, 8), glm::vec3(1.5f, 0.5f, 12), glm::vec3(-2, 3, 16)}) {
        const glm::vec3 s = cam->worldToScreenPoint(p);
        const glm::vec3 back = cam->screenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
    // A point 7 units straight ahead must land mid-view at (0.5, 0.5), and z must be its distance
    // in world units, not a depth squeezed into 0 to 1.
    const glm::vec3 centre = cam->worldToViewportPoint(cam->transform().position() + cam->transform().forward() * 7.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 7.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheProjectedPoint)
{
    Camera* cam = makeCamera();
    const glm::vec3 target{1, 0.5f, 10};
    const glm::vec3 s = cam->worldToScreenPoint(target);
    const Ray ray = cam->screenPointToRay({s.x, s.y});
    const glm::vec3 toTarget = target - ray.origin;
    // Projecting onto the direction gives the distance along the ray to the point nearest the
    // target. That holds only for a direction of length 1, which is checked below.
    const float along = glm::dot(toTarget, ray.direction);
    EXPECT_NEAR(glm::length(ray.getPoint(along) - target), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Bottom-left fraction is below and left of the centre.
    const Ray corner = cam->viewportPointToRay({0.0f, 0.0f});
    EXPECT_LT(glm::dot(corner.direction, cam->transform().right()), 0.0f);
    EXPECT_LT(glm::dot(corner.direction, cam->transform().up()), 0.0f);
}

} // namespace

namespace {

class SafeAreaCameraTest : public CameraTest {
protected:
    void TearDown() override
    {
        Screen::setSafeInsets({});
        Screen::setSize(720, 1280);
        CameraTest::TearDown();
    }
};

// Under a notch and over a home bar the scene is framed as on a screen of the safe area's
// shape, and the picture goes on to the edges: aiming through any pixel still hits what is drawn.
TEST_F(SafeAreaCameraTest, TheSceneIsFramedInTheSafeAreaAndReachesTheEdges)
{
    Screen::setSize(540, 1170);
    Camera* cam = makeCamera();
    cam->setPixelSize(0, 0); // on the screen
    const glm::vec3 ahead = cam->transform().position() + cam->transform().forward() * 7.0f;
    const glm::vec3 plain = cam->worldToScreenPoint(ahead);
    EXPECT_NEAR(plain.y, 585.0f, 1e-2f);

    Screen::setSafeInsets({66, 0, 30, 0});
    const glm::vec3 centred = cam->worldToScreenPoint(ahead);
    // The safe area's centre, counted from the bottom: 30 + 1074 / 2.
    EXPECT_NEAR(centred.x, 270.0f, 1e-2f);
    EXPECT_NEAR(centred.y, 567.0f, 1e-2f);
    // The safe area's height spans the field of view as the whole screen did without insets.
    const glm::vec3 up = ahead + cam->transform().up() * 7.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(cam->worldToScreenPoint(up).y, 30.0f + 1074.0f, 0.05f);
    for (glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(540, 1170), glm::vec2(100, 1150)}) {
        const Ray ray = cam->screenPointToRay(pixel);
        const glm::vec3 back = cam->worldToScreenPoint(ray.getPoint(5.0f));
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
    }
    // A camera on an offscreen target of its own keeps the plain picture.
    cam->setPixelSize(540, 1170);
    EXPECT_NEAR(cam->worldToScreenPoint(ahead).y, 585.0f, 1e-2f);
}

} // namespace
