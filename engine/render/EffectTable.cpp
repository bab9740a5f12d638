/*
 * Holds a game's effects as paths with maker functions, and offers helpers that those makers can
 * be built from. Construction sorts the paths into one-shot and looping lists; afterwards a maker
 * runs either through Templates or directly through a build by path. The helpers fill in particle
 * settings, which are then stacked as layers on one object tree.
 */
#include "engine/render/EffectTable.h"

#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"

namespace engine {

EffectTable::EffectTable(std::vector<Entry> entries) : _entries(std::move(entries))
{
    // Reads the member, since the parameter has been moved from. Both lists keep the table's
    // order.
    for (const Entry& e : _entries)
        (e.looping ? _looping : _oneShot).push_back(e.path);
}

void EffectTable::registerTemplates() const
{
    for (const Entry& e : _entries)
        if (!Templates::has(e.path))
            Templates::registerTemplate(e.path, e.make);
}

GameObject* EffectTable::build(std::string_view path) const
{
    // A linear search, so the first of two entries with the same path wins.
    for (const Entry& e : _entries)
        if (path == e.path)
            return e.make();
    return nullptr;
}

EffectTable::Settings EffectTable::burst(int count, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from,
                                         glm::vec4 to, float gravity)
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
    s.removeWhenDone = true;
    return s;
}

EffectTable::Settings EffectTable::stream(float rate, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from,
                                          glm::vec4 to)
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

GameObject* EffectTable::layered(const std::string& name, const std::vector<Settings>& layers, std::uint32_t seed)
{
    GameObject* root = GameObject::create(name);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Layer 0 sits on the root itself, so a single layer needs no child. An empty list returns
        // a bare root without a particle system.
        GameObject* o = i == 0 ? root : GameObject::create(name + "Layer" + std::to_string(i), &root->transform());
        auto* ps = o->addComponent<ParticleSystem>();
        ps->settings = layers[i];
        // Seed 2 gives 62 and 63 for two layers; different small seeds stay apart as long as an
        // effect has no more than 31 layers.
        ps->setSeed(seed * 31u + static_cast<std::uint32_t>(i));
    }
    return root;
}

} // namespace engine
