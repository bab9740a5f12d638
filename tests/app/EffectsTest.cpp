#include "app/Effects.h"
#include "engine/object/Templates.h"
#include "engine/render/Render.h"
#include "support/WorldFixture.h"

using namespace engine;
using app::Effects;

namespace {

class EffectsTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Effects::registerTemplates();
    }
};

// The scene registers plain stand-ins under some of the same paths, so the effects are built
// through the game's table here; the template registry only has to know every path.

// Headless, with no renderer: effects still play out on game time and take themselves away.
TEST_F(EffectsTest, OneShotEffectsRemoveThemselvesWhenDone)
{
    ASSERT_TRUE(Renderer::isHeadless());
    for (const std::string& path : Effects::oneShotPaths()) {
        EXPECT_TRUE(Templates::has(path)) << path;
        Ref<GameObject> fx = Effects::build(path);
        ASSERT_TRUE(fx) << path;
        fx->transform().setPosition({0, 1, 0});
        step(2);
        ASSERT_TRUE(fx) << path << " went before its particles";
        EXPECT_FALSE(fx->getComponent<ParticleSystem>()->particles().empty()) << path;
        EXPECT_TRUE(runUntil([&] { return !fx; }, 5 * 60)) << path << " never removed itself";
    }
}

TEST_F(EffectsTest, LoopingEffectsLastUntilStoppedAndThenDrain)
{
    for (const std::string& path : Effects::loopingPaths()) {
        EXPECT_TRUE(Templates::has(path)) << path;
        Ref<GameObject> fx = Effects::build(path);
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

} // namespace
