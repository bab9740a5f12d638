#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// The game's particle effects, instantiated by path through Templates ("Effect/Impact"): the hits
// on each finish, shattering plates, fruit, drums and parachutes, and the shine, tail and fireball
// glow that ride on a ball until it stops them.
class Effects {
public:
    // Registers every "Effect/..." template; safe to call more than once.
    static void registerTemplates();
    // Builds the effect of `path` itself, whatever the template registry holds under that name
    // (the scene may register plain stand-ins there); null for a path that is no effect.
    static engine::GameObject* build(std::string_view path);
    static const std::vector<std::string>& oneShotPaths();
    static const std::vector<std::string>& loopingPaths();
};

} // namespace app
