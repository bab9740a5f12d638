/*
 * Checks that the camera's projections and their inverses agree. The fixture builds a tagged
 * camera that is raised, tilted and given a fixed pixel size, and the tests send world points to
 * the screen and back, or turn a screen point into a ray that must pass through the original
 * point.
 */
#include "engine/render/Camera.h"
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
