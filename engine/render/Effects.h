#pragma once
#include <string>
#include <vector>

namespace engine {

class ParticleSystem;

// Particle effect templates, instantiated by path through Templates ("Effect/Impact"). One-shot
// effects destroy themselves when their last particle dies; the looping ones (shine, tail,
// fireball glow) ride on a ball until it stops them.
class Effects {
public:
    // Registers every "Effect/..." template; safe to call more than once.
    static void registerTemplates();
    static const std::vector<std::string>& oneShotPaths();
    static const std::vector<std::string>& loopingPaths();
};

} // namespace engine
