#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/ParticleSystem.h"

namespace engine {

class GameObject;

// A game's particle effects by template path ("Effect/Impact"), with the pieces they are made of.
// One-shot effects are meant to destroy themselves when their last particle dies; looping ones
// run until whoever carries them stops them.
class EffectTable {
public:
    using Settings = ParticleSystem::Settings;
    struct Entry {
        std::string path;
        std::function<GameObject*()> make;
        bool looping = false;
    };

    explicit EffectTable(std::vector<Entry> entries);

    // Registers every entry with Templates. A path registered already keeps what is there, so a
    // game's own stand-ins win and calling this again changes nothing.
    void registerTemplates() const;
    // Builds the effect of `path` itself, whatever Templates holds under that name; null for a
    // path the table does not have.
    GameObject* build(std::string_view path) const;
    const std::vector<std::string>& oneShotPaths() const { return _oneShot; }
    const std::vector<std::string>& loopingPaths() const { return _looping; }

    // A short burst of `count` particles that takes its object away when done.
    static Settings burst(int count, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from, glm::vec4 to,
                          float gravity = 0.0f);
    // A steady stream of `rate` particles a second that loops until stopped.
    static Settings stream(float rate, glm::vec2 life, glm::vec2 speed, glm::vec2 size, glm::vec4 from, glm::vec4 to);
    // One particle system per layer: the first on the root, the others on children of it. Each is
    // seeded from `seed`, so an effect plays the same every time.
    static GameObject* layered(const std::string& name, const std::vector<Settings>& layers, std::uint32_t seed);

private:
    std::vector<Entry> _entries;
    std::vector<std::string> _oneShot, _looping;
};

} // namespace engine
