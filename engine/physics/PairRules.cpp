// Which pairs of objects may meet.
#include "engine/physics/internal/PairRules.h"

namespace engine {

void PairRules::ignore(int a, int b, bool ignore)
{
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return;
    const std::uint32_t ba = 1u << b, bb = 1u << a;
    _ignored[static_cast<std::size_t>(a)] = ignore ? (_ignored[static_cast<std::size_t>(a)] | ba) : (_ignored[static_cast<std::size_t>(a)] & ~ba);
    _ignored[static_cast<std::size_t>(b)] = ignore ? (_ignored[static_cast<std::size_t>(b)] | bb) : (_ignored[static_cast<std::size_t>(b)] & ~bb);
}

bool PairRules::ignored(int a, int b) const
{
    if (a < 0 || b < 0 || a >= 32 || b >= 32)
        return false;
    return (_ignored[static_cast<std::size_t>(a)] >> b) & 1u;
}

bool PairRules::allowed(const ObjectTag& a, const ObjectTag& b) const
{
    if (!a.moving && !b.moving)
        return false; // scenery against scenery
    if (a.owner && a.owner == b.owner)
        return false; // parts of one body
    if (a.empty || b.empty)
        return false;
    if (ignored(a.layer, b.layer))
        return false;
    // Kinematic bodies and scenery neither push each other nor report touching, unless a trigger.
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic)
        return false;
    return true;
}

} // namespace engine
