/*
 * Defines a fixed set of effects as code: a table pairs a path with a function that fills in
 * particle settings and builds a new object from them. Bursts serve the one-shot effects and
 * streams the looping ones. Templates receives the makers on registration, while a direct build
 * searches the same table and runs the maker itself. The two path lists are written out by hand
 * beside the table, so a new effect has to be added in both places.
 */
#include "engine/render/Effects.h"

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

using Settings = ParticleSystem::Settings;

// Makes one object per layer and returns the root, which carries layer 0. The second layer of
// "Impact" becomes the child "ImpactLayer1".
GameObject* build(const char* name, const std::vector<Settings>& layers, std::uint32_t seed)
{
    GameObject* root = GameObject::create(name);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        GameObject* o = i == 0 ? root : GameObject::create(std::string(name) + "Layer" + std::to_string(i), &root->transform());
        auto* ps = o->addComponent<ParticleSystem>();
        ps->settings = layers[i];
        // Spaces the seeds 31 apart: effect 1 uses 31 and 32, effect 2 starts at 62. Two effects
        // in the table sharing a seed number would play the same random sequence in their matching
        // layers.
        ps->setSeed(seed * 31u + static_cast<std::uint32_t>(i));
    }
    return root;
}

// The pairs for life, speed and size are low and high ends of a range. Looping and rate keep the
// defaults of Settings, so the particles are meant to come from the one burst entry at time 0.
Settings burst(int count, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from, glm::vec4 to, float gravity = 0.0f)
{
    Settings s;
    s.duration = 0.05f;
    s.bursts = {{0.0f, count}};
    s.lifetime = life;
    s.speed = speed;
    s.startSize = size;
    s.startColor = from;
    s.endColor = to;
    s.gravity = gravity;
    // Without this the object would stay in the world after its particles are gone, as nothing
    // here keeps a handle to remove it.
    s.removeWhenDone = true;
    return s;
}

// Leaves removeWhenDone at its default, since the carrier decides when a looping effect ends.
Settings stream(float rate, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from, glm::vec4 to)
{
    Settings s;
    s.duration = 1.0f;
    s.looping = true;
    s.rate = rate;
    s.lifetime = life;
    s.speed = speed;
    s.startSize = size;
    s.startColor = from;
    s.endColor = to;
    return s;
}

// The path is a bare pointer, which is fine for the string literals used below because they live
// as long as the program.
struct Entry {
    const char* path;
    std::function<GameObject*()> make;
};

// Built on the first call and kept for the rest of the program. The makers do not run then;
// calling one creates a fresh object. The end colours below have alpha 0, so particles fade out
// instead of popping away.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all = {
        {"Effect/Impact",
         [] {
             auto dust = burst(14, {0.25f, 0.45f}, {1.0f, 2.5f}, {0.06f, 0.12f}, {1, 1, 0.85f, 0.9f}, {1, 0.8f, 0.4f, 0}, 0.3f);
             // One motionless particle, with equal ends in its ranges so that the flash looks the
             // same each time.
             auto flash = burst(1, {0.12f, 0.12f}, {0, 0}, {0.5f, 0.5f}, {1, 1, 0.9f, 0.8f}, {1, 1, 1, 0});
             flash.endSizeFactor = 1.8f;
             return build("Impact", {dust, flash}, 1);
         }},
        {"Effect/ImpactIron",
         [] {
             auto sparks = burst(30, {0.3f, 0.6f}, {3.0f, 6.0f}, {0.03f, 0.06f}, {1, 0.9f, 0.5f, 1}, {1, 0.4f, 0.1f, 0}, 1.0f);
             auto flash = burst(1, {0.15f, 0.15f}, {0, 0}, {0.7f, 0.7f}, {0.8f, 0.9f, 1, 0.9f}, {1, 1, 1, 0});
             flash.endSizeFactor = 2.0f;
             return build("ImpactIron", {sparks, flash}, 2);
         }},
        {"Effect/ImpactWood",
         [] {
             auto chips = burst(18, {0.5f, 0.9f}, {2.0f, 4.0f}, {0.05f, 0.1f}, {0.75f, 0.5f, 0.25f, 1}, {0.5f, 0.3f, 0.15f, 0},
                                1.2f);
             // Additive blending can only brighten what is behind it, which would turn brown chips
             // into a glow. The flash below keeps the default blending.
             chips.additive = false;
             auto flash = burst(1, {0.15f, 0.15f}, {0, 0}, {0.8f, 0.8f}, {1, 0.95f, 0.7f, 0.9f}, {1, 1, 1, 0});
             flash.endSizeFactor = 2.0f;
             return build("ImpactWood", {chips, flash}, 3);
         }},
        {"Effect/Shatter",
         [] {
             auto shards = burst(40, {0.6f, 1.1f}, {1.5f, 4.0f}, {0.05f, 0.12f}, {1, 1, 1, 1}, {0.8f, 0.9f, 1, 0}, 1.5f);
             shards.additive = false;
             // Starts the shards spread over a small volume rather than at a single point.
             shards.shapeRadius = 0.2f;
             return build("Shatter", {shards}, 4);
         }},
        {"Effect/FruitBurst",
         [] {
             auto juice = burst(36, {0.4f, 0.8f}, {1.5f, 3.5f}, {0.06f, 0.14f}, {1, 0.45f, 0.1f, 1}, {1, 0.8f, 0.2f, 0}, 1.2f);
             juice.additive = false;
             auto mist = burst(8, {0.3f, 0.5f}, {0.3f, 0.8f}, {0.25f, 0.4f}, {1, 0.7f, 0.3f, 0.6f}, {1, 0.9f, 0.5f, 0});
             mist.endSizeFactor = 2.0f;
             return build("FruitBurst", {juice, mist}, 5);
         }},
        {"Effect/DrumHit",
         [] { return build("DrumHit", {burst(16, {0.3f, 0.5f}, {1.5f, 3.0f}, {0.05f, 0.1f}, {1, 1, 0.7f, 1}, {1, 0.6f, 0.2f, 0}, 0.5f)}, 6); }},
        {"Effect/DrumSplash",
         [] {
             auto water = burst(50, {0.6f, 1.0f}, {2.5f, 5.0f}, {0.06f, 0.12f}, {0.4f, 0.7f, 1, 1}, {0.7f, 0.9f, 1, 0}, 1.5f);
             // The shape and its angle go together: the cone sends the water out as a directed
             // splash.
             water.shape = ParticleSystem::Shape::CONE;
             water.coneAngle = 35.0f;
             water.additive = false;
             return build("DrumSplash", {water}, 7);
         }},
        {"Effect/ParachuteHit",
         [] { return build("ParachuteHit", {burst(24, {0.4f, 0.8f}, {1.0f, 3.0f}, {0.06f, 0.12f}, {1, 1, 1, 1}, {1, 0.9f, 0.3f, 0}, 0.8f)}, 8); }},
        {"Effect/TargetHit",
         [] {
             // Equal speeds and no gravity let the particles spread at one pace, so they hold
             // together as a ring.
             auto ring = burst(20, {0.25f, 0.35f}, {2.0f, 2.0f}, {0.08f, 0.08f}, {1, 1, 0.4f, 1}, {1, 0.6f, 0.1f, 0}, 0.0f);
             return build("TargetHit", {ring}, 9);
         }},
        {"Effect/Shine",
         [] {
             // At 30 a second and a life of 0.3 s on average, about 9 glints are alive at once.
             auto glint = stream(30.0f, {0.2f, 0.4f}, {0.0f, 0.3f}, {0.15f, 0.35f}, {1, 1, 0.8f, 0.9f}, {1, 1, 1, 0});
             glint.endSizeFactor = 0.2f;
             glint.shapeRadius = 0.1f;
             return build("Shine", {glint}, 10);
         }},
        {"Effect/Tail",
         [] {
             // The high rate keeps the trail dense: 90 a second living about 0.325 s leaves some
             // 29 particles overlapping.
             auto trail = stream(90.0f, {0.25f, 0.4f}, {0.0f, 0.1f}, {0.2f, 0.25f}, {1, 0.95f, 0.6f, 0.7f}, {1, 0.5f, 0.2f, 0});
             trail.endSizeFactor = 0.1f;
             return build("Tail", {trail}, 11);
         }},
        {"Effect/FireballGlow",
         [] {
             auto fire = stream(80.0f, {0.25f, 0.45f}, {0.2f, 0.6f}, {0.25f, 0.4f}, {1, 0.6f, 0.1f, 0.9f}, {0.8f, 0.1f, 0, 0});
             fire.endSizeFactor = 0.3f;
             // Negative gravity makes the flames rise.
             fire.gravity = -0.15f;
             fire.shapeRadius = 0.12f;
             auto core = stream(20.0f, {0.15f, 0.2f}, {0, 0}, {0.4f, 0.45f}, {1, 0.9f, 0.5f, 0.8f}, {1, 0.5f, 0.1f, 0});
             // Keeps the core's particles in the object's own space, so the bright centre moves
             // with the ball instead of being left behind.
             core.worldSpace = false;
             return build("FireballGlow", {fire, core}, 12);
         }},
    };
    return all;
}

} // namespace

void Effects::registerTemplates()
{
    for (const Entry& e : entries())
        if (!Templates::has(e.path))
            Templates::registerTemplate(e.path, e.make);
}

GameObject* Effects::build(std::string_view path)
{
    // The string_view on the left makes this compare characters; two plain char pointers would
    // compare addresses.
    for (const Entry& e : entries())
        if (path == e.path)
            return e.make();
    return nullptr;
}

const std::vector<std::string>& Effects::oneShotPaths()
{
    // Must name the table's burst effects, as an entry carries no looping flag to derive this
    // from. A path missing here still builds and registers, but callers that walk the list pass it
    // by.
    static const std::vector<std::string> p = {"Effect/Impact",    "Effect/ImpactIron", "Effect/ImpactWood",
                                               "Effect/Shatter",   "Effect/FruitBurst", "Effect/DrumHit",
                                               "Effect/DrumSplash", "Effect/ParachuteHit", "Effect/TargetHit"};
    return p;
}

const std::vector<std::string>& Effects::loopingPaths()
{
    // The stream effects, which do not remove themselves: whoever builds one has to stop it.
    static const std::vector<std::string> p = {"Effect/Shine", "Effect/Tail", "Effect/FireballGlow"};
    return p;
}

} // namespace engine
