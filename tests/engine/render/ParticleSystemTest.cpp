#include "engine/object/Templates.h"
#include "engine/render/Render.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Effects::registerTemplates();
    }
};

// Headless, with no renderer: effects still play out on game time and take themselves away.
TEST_F(ParticleSystemTest, OneShotEffectsRemoveThemselvesWhenDone)
{
    ASSERT_TRUE(Renderer::isHeadless());
    for (const std::string& path : Effects::oneShotPaths()) {
        Ref<GameObject> fx = Templates::instantiate(path, {0, 1, 0});
        ASSERT_TRUE(fx) << path;
        step(2);
        ASSERT_TRUE(fx) << path << " went before its particles";
        EXPECT_FALSE(fx->getComponent<ParticleSystem>()->particles().empty()) << path;
        EXPECT_TRUE(runUntil([&] { return !fx; }, 5 * 60)) << path << " never removed itself";
    }
}

TEST_F(ParticleSystemTest, LoopingEffectsLastUntilStoppedAndThenDrain)
{
    for (const std::string& path : Effects::loopingPaths()) {
        Ref<GameObject> fx = Templates::instantiate(path);
        runSeconds(3.0);
        ASSERT_TRUE(fx) << path;
        auto* ps = fx->getComponent<ParticleSystem>();
        EXPECT_TRUE(ps->isPlaying()) << path;
        EXPECT_FALSE(ps->particles().empty()) << path;
        ps->stop();
        runSeconds(1.0);
        EXPECT_FALSE(ps->isAlive()) << path;
        EXPECT_TRUE(fx) << path << " is not a remove-when-done effect";
    }
}

TEST_F(ParticleSystemTest, GravitySizeAndColourFollowTheParticleLife)
{
    GameObject* o = GameObject::create("Fx");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->settings.bursts = {{0.0f, 5}};
    ps->settings.speed = {0, 0};
    ps->settings.lifetime = {1, 1};
    ps->settings.startSize = {0.2f, 0.2f};
    ps->settings.endSizeFactor = 0.0f;
    ps->settings.gravity = 1.0f;
    ps->settings.startColor = {1, 0, 0, 1};
    ps->settings.endColor = {0, 0, 1, 0};
    step(1);
    runSeconds(0.5);
    ASSERT_EQ(ps->particles().size(), 5u);
    const auto& p = ps->particles().front();
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * p.age * p.age, 0.1f);
    EXPECT_NEAR(ps->sizeOf(p), 0.2f * (1.0f - p.age), 1e-4f);
    EXPECT_NEAR(ps->colorOf(p).r, 1.0f - p.age, 1e-4f);
    runSeconds(0.6);
    EXPECT_TRUE(ps->particles().empty());
}

} // namespace
