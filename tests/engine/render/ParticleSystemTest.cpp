/*
 * Covers the effect table and the life of single particles. The table test registers effects
 * beside an existing template, then builds each path both through Templates and through the table,
 * telling the results apart by object name. The other test runs one burst for a known time and
 * compares position, size and colour with values worked out from the particle's age.
 */
#include "engine/object/Templates.h"
#include "engine/render/Render.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public WorldFixture {};

// The table splits its paths by kind, keeps a template registered before it, and builds its own
// effect by path whatever is registered.
TEST_F(ParticleSystemTest, EffectTableRegistersWhatIsNotThereAndBuildsItsOwn)
{
    // Returns a factory holding its own copy of the settings, as it is called long after this
    // lambda has returned.
    const auto make = [](const char* name, EffectTable::Settings s) {
        return [name, s] { return EffectTable::layered(name, {s}, 1); };
    };
    const auto puff = EffectTable::burst(3, {0.1f, 0.1f}, {0, 0}, {0.1f, 0.1f}, glm::vec4(1), glm::vec4(0));
    const auto glow = EffectTable::stream(10.0f, {0.1f, 0.1f}, {0, 0}, {0.1f, 0.1f}, glm::vec4(1), glm::vec4(0));
    // Registered before the table and under one of its paths; the different object name shows
    // later which factory ran.
    Templates::registerTemplate("Fx/Kept", [] { return GameObject::create("StandIn"); });
    const EffectTable table({{"Fx/Puff", make("Puff", puff)},
                             {"Fx/Glow", make("Glow", glow), true},
                             {"Fx/Kept", make("Kept", puff)}});
    EXPECT_EQ(table.oneShotPaths(), (std::vector<std::string>{"Fx/Puff", "Fx/Kept"}));
    EXPECT_EQ(table.loopingPaths(), std::vector<std::string>{"Fx/Glow"});

    table.registerTemplates();
    // The second call finds every path taken, and the results below must be the same as after one
    // call.
    table.registerTemplates();
    const struct {
        const char* path;
        const char* instantiated; // what Templates builds under the path
        const char* built;        // what the table builds, null for none
    } cases[] = {{"Fx/Puff", "Puff", "Puff"}, {"Fx/Glow", "Glow", "Glow"}, {"Fx/Kept", "StandIn", "Kept"},
                 {"Fx/None", nullptr, nullptr}};
    for (const auto& c : cases) {
        GameObject* fromTemplates = Templates::instantiate(c.path);
        // Null becomes an empty string on both sides, so Fx/None passes when nothing is built, and
        // an object missing elsewhere fails the comparison instead of being dereferenced.
        EXPECT_EQ(fromTemplates ? fromTemplates->name() : "", c.instantiated ? c.instantiated : "") << c.path;
        GameObject* own = table.build(c.path);
        EXPECT_EQ(own ? own->name() : "", c.built ? c.built : "") << c.path;
    }
}

TEST_F(ParticleSystemTest, GravitySizeAndColourFollowTheParticleLife)
{
    GameObject* o = GameObject::create("Fx");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->settings.bursts = {{0.0f, 5}};
    // With no starting speed, gravity alone moves the particles.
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
    // At age 0.5 the fall is about 1.23. The wide margin allows for motion added up frame by
    // frame.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * p.age * p.age, 0.1f);
    // Life lasts 1 second, so age is also the fraction of life spent: at 0.5 the size is 0.1 and
    // red is 0.5.
    EXPECT_NEAR(ps->sizeOf(p), 0.2f * (1.0f - p.age), 1e-4f);
    EXPECT_NEAR(ps->colorOf(p).r, 1.0f - p.age, 1e-4f);
    // Brings the total past 1.1 seconds, beyond the lifetime of 1.
    runSeconds(0.6);
    EXPECT_TRUE(ps->particles().empty());
}

} // namespace
