/*
 * Defines the particle effects as one table of paths, each with a function that builds its effect
 * out of burst or stream layers. Registering the templates, building a single effect and listing
 * the paths all go through that one table, so they share the same entries. Other code asks for
 * effects by these path strings, so renaming one means changing the scene and look code that
 * spells it out.
 */
#include "app/Effects.h"

#include "engine/render/EffectTable.h"

namespace app {
namespace {

using engine::EffectTable;

// These are plain function pointers, and default arguments don't carry over to a pointer, so a
// call through them has to pass its full argument list.
constexpr auto burst = &EffectTable::burst;
constexpr auto stream = &EffectTable::stream;
constexpr auto build = &EffectTable::layered;

const EffectTable& table()
{
    // A function-local static is built once, at the first call, so no caller can reach the table
    // before it exists, whatever the order of static initialization.
    static const EffectTable all({
        {"Effect/Impact",
         [] {
             auto dust = burst(14, {0.25f, 0.45f}, {1.0f, 2.5f}, {0.06f, 0.12f}, {1, 1, 0.85f, 0.9f}, {1, 0.8f, 0.4f, 0}, 0.3f);
             auto flash = burst(1, {0.12f, 0.12f}, {0, 0}, {0.5f, 0.5f}, {1, 1, 0.9f, 0.8f}, {1, 1, 1, 0}, 0.0f);
             // The flash grows while it fades: from size 0.5 to 0.5 * 1.8 = 0.9, as its alpha goes
             // from 0.8 to 0.
             flash.endSizeFactor = 1.8f;
             return build("Impact", {dust, flash}, 1);
         }},
        {"Effect/ImpactIron",
         [] {
             auto sparks = burst(30, {0.3f, 0.6f}, {3.0f, 6.0f}, {0.03f, 0.06f}, {1, 0.9f, 0.5f, 1}, {1, 0.4f, 0.1f, 0}, 1.0f);
             auto flash = burst(1, {0.15f, 0.15f}, {0, 0}, {0.7f, 0.7f}, {0.8f, 0.9f, 1, 0.9f}, {1, 1, 1, 0}, 0.0f);
             flash.endSizeFactor = 2.0f;
             return build("ImpactIron", {sparks, flash}, 2);
         }},
        {"Effect/ImpactWood",
         [] {
             auto chips = burst(18, {0.5f, 0.9f}, {2.0f, 4.0f}, {0.05f, 0.1f}, {0.75f, 0.5f, 0.25f, 1}, {0.5f, 0.3f, 0.15f, 0},
                                1.2f);
             // Additive blending can only brighten what lies behind, which would turn brown chips
             // into a glow.
             chips.additive = false;
             auto flash = burst(1, {0.15f, 0.15f}, {0, 0}, {0.8f, 0.8f}, {1, 0.95f, 0.7f, 0.9f}, {1, 1, 1, 0}, 0.0f);
             flash.endSizeFactor = 2.0f;
             return build("ImpactWood", {chips, flash}, 3);
         }},
        {"Effect/Shatter",
         [] {
             auto shards = burst(40, {0.6f, 1.1f}, {1.5f, 4.0f}, {0.05f, 0.12f}, {1, 1, 1, 1}, {0.8f, 0.9f, 1, 0}, 1.5f);
             shards.additive = false;
             shards.shapeRadius = 0.2f;
             return build("Shatter", {shards}, 4);
         }},
        {"Effect/FruitBurst",
         [] {
             auto juice = burst(36, {0.4f, 0.8f}, {1.5f, 3.5f}, {0.06f, 0.14f}, {1, 0.45f, 0.1f, 1}, {1, 0.8f, 0.2f, 0}, 1.2f);
             juice.additive = false;
             auto mist = burst(8, {0.3f, 0.5f}, {0.3f, 0.8f}, {0.25f, 0.4f}, {1, 0.7f, 0.3f, 0.6f}, {1, 0.9f, 0.5f, 0}, 0.0f);
             mist.endSizeFactor = 2.0f;
             return build("FruitBurst", {juice, mist}, 5);
         }},
        {"Effect/DrumHit",
         [] {
             return build("DrumHit",
                          {burst(16, {0.3f, 0.5f}, {1.5f, 3.0f}, {0.05f, 0.1f}, {1, 1, 0.7f, 1}, {1, 0.6f, 0.2f, 0}, 0.5f)}, 6);
         }},
        {"Effect/DrumSplash",
         [] {
             auto water = burst(50, {0.6f, 1.0f}, {2.5f, 5.0f}, {0.06f, 0.12f}, {0.4f, 0.7f, 1, 1}, {0.7f, 0.9f, 1, 0}, 1.5f);
             water.shape = engine::ParticleSystem::Shape::CONE;
             water.coneAngle = 35.0f;
             water.additive = false;
             return build("DrumSplash", {water}, 7);
         }},
        {"Effect/ParachuteHit",
         [] {
             return build("ParachuteHit",
                          {burst(24, {0.4f, 0.8f}, {1.0f, 3.0f}, {0.06f, 0.12f}, {1, 1, 1, 1}, {1, 0.9f, 0.3f, 0}, 0.8f)}, 8);
         }},
        {"Effect/TargetHit",
         [] {
             // Equal bounds leave no spread: with one speed and one size for all 20 particles,
             // they keep level with each other as they fly out.
             auto ring = burst(20, {0.25f, 0.35f}, {2.0f, 2.0f}, {0.08f, 0.08f}, {1, 1, 0.4f, 1}, {1, 0.6f, 0.1f, 0}, 0.0f);
             return build("TargetHit", {ring}, 9);
         }},
        {"Effect/Shine",
         [] {
             auto glint = stream(30.0f, {0.2f, 0.4f}, {0.0f, 0.3f}, {0.15f, 0.35f}, {1, 1, 0.8f, 0.9f}, {1, 1, 1, 0});
             glint.endSizeFactor = 0.2f;
             glint.shapeRadius = 0.1f;
             return build("Shine", {glint}, 10);
         },
         true},
        {"Effect/Tail",
         [] {
             auto trail = stream(90.0f, {0.25f, 0.4f}, {0.0f, 0.1f}, {0.2f, 0.25f}, {1, 0.95f, 0.6f, 0.7f}, {1, 0.5f, 0.2f, 0});
             trail.endSizeFactor = 0.1f;
             return build("Tail", {trail}, 11);
         },
         true},
        {"Effect/FireballGlow",
         [] {
             auto fire = stream(80.0f, {0.25f, 0.45f}, {0.2f, 0.6f}, {0.25f, 0.4f}, {1, 0.6f, 0.1f, 0.9f}, {0.8f, 0.1f, 0, 0});
             fire.endSizeFactor = 0.3f;
             // Negative gravity makes the flames rise.
             fire.gravity = -0.15f;
             fire.shapeRadius = 0.12f;
             auto core = stream(20.0f, {0.15f, 0.2f}, {0, 0}, {0.4f, 0.45f}, {1, 0.9f, 0.5f, 0.8f}, {1, 0.5f, 0.1f, 0});
             // The core's particles have no speed of their own, so outside world space they stay
             // with the moving ball instead of being left behind along its path.
             core.worldSpace = false;
             return build("FireballGlow", {fire, core}, 12);
         },
         true},
    });
    return all;
}

} // namespace

void Effects::registerTemplates() { table().registerTemplates(); }

engine::GameObject* Effects::build(std::string_view path) { return table().build(path); }

const std::vector<std::string>& Effects::oneShotPaths() { return table().oneShotPaths(); }

const std::vector<std::string>& Effects::loopingPaths() { return table().loopingPaths(); }

} // namespace app
