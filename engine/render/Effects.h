#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class ParticleSystem;

// Particle effect templates, instantiated by path through Templates ("Effect/Impact"). One-shot
// effects destroy themselves when their last particle dies; the looping ones (shine, tail,
// fireball glow) ride on a ball until it stops them.
class Effects {
public:
    // Registers every "Effect/..." template; safe to call more than once.
    static void registerTemplates();
    // Builds the effect of `path` itself, whatever the template registry holds under that name
    // (a game may register plain stand-ins there); null for a path that is no effect.
    static GameObject* build(std::string_view path);
    static const std::vector<std::string>& oneShotPaths();
    static const std::vector<std::string>& loopingPaths();
};

} // namespace engine
