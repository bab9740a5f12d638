#pragma once
// Internal to engine/physics: which pairs of objects may meet at all.
#include <array>
#include <cstdint>

#include "engine/physics/internal/PhysicsState.h"

namespace engine {

// The layer collision matrix, and the kinds of pairs that never meet whatever their layers.
class PairRules {
public:
    void ignore(int a, int b, bool ignore);
    bool ignored(int a, int b) const;
    bool allowed(const ObjectTag& a, const ObjectTag& b) const;

private:
    std::array<std::uint32_t, 32> _ignored{}; // bit b of _ignored[a]: layers a and b do not meet
};

} // namespace engine
