#include <algorithm>
#include <functional>
#include <string>

#include "core/ObstacleKinds.h"
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/HTarget.h"
#include "targets/RTarget.h"
#include "tools/LevelGenerator.h"

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr float LEAST_PIXELS = 28.0f;

// Every level of the ladder built into the scene as the player sees it on a small phone: each
// target a level places must be wide enough on screen to be aimed at.
class ReadableTargetsTest : public GameSceneFixture {
protected:
    // Pixels across a span of `width` metres centred on `at`, facing the camera.
    static float pixelsAcross(const glm::vec3& at, float width)
    {
        engine::Camera* cam = engine::Camera::main();
        const glm::vec3 a = cam->worldToViewportPoint(at - glm::vec3(width * 0.5f, 0, 0));
        const glm::vec3 b = cam->worldToViewportPoint(at + glm::vec3(width * 0.5f, 0, 0));
        return std::abs(b.x - a.x) * static_cast<float>(WIDTH);
    }
};

TEST_F(ReadableTargetsTest, EveryRotatingAndHangingTargetIsAtLeast28PixelsAcross)
{
    std::string error;
    auto design = LevelDesign::load(std::string(LOBTOSS_SOURCE_DIR) + "/content/design/levels.json", &error);
    ASSERT_TRUE(design) << error;
    const auto stages = LevelGenerator(std::move(*design)).stages();
    ASSERT_TRUE(LevelGenerator::writeTree((dataDir() / "content").string(), stages, "", &error)) << error;
    engine::Camera::main()->setPixelSize(WIDTH, HEIGHT);

    // The face of each kind's piece as it turns to the player, in metres.
    const struct {
        int kind;
        std::function<void(std::vector<std::pair<glm::vec3, float>>&)> faces;
    } kinds[] = {
        {GameManager::RTARGET,
         [](auto& out) {
             for (RTarget* t : engine::findObjectsOfType<RTarget>()) {
                 auto* c = t->getComponent<engine::CylinderCollider>();
                 out.push_back({t->transform().position(), 2.0f * c->radius() * t->transform().lossyScale().x});
             }
         }},
        {GameManager::HTARGET,
         [](auto& out) {
             for (HTarget* t : engine::findObjectsOfType<HTarget>()) {
                 const glm::vec3 size = t->_meshCollider->size() * t->transform().lossyScale();
                 out.push_back({t->transform().position() + glm::vec3(0, size.y * 0.5f, 0), std::min(size.x, size.y)});
             }
         }},
    };
    for (const auto& k : kinds) {
        int levels = 0;
        for (const GeneratedLevel& l : stages) {
            if (l.file._type != k.kind)
                continue;
            ++levels;
            play(l.number);
            std::vector<std::pair<glm::vec3, float>> faces;
            k.faces(faces);
            EXPECT_FALSE(faces.empty()) << "level " << l.number;
            for (const auto& [at, width] : faces) {
                EXPECT_GE(pixelsAcross(at, width), LEAST_PIXELS) << "level " << l.number << " at z " << at.z;
            }
        }
        EXPECT_GT(levels, 10) << LevelDesign::kindName(k.kind);
    }
}

} // namespace
