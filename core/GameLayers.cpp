#include "core/GameLayers.h"

#include <string>

#include "engine/physics/Physics.h"

namespace GameLayers {

int layer(std::string_view name)
{
    int l = engine::LayerMask::nameToLayer(name);
    if (l >= 0)
        return l;
    for (int i = 8; i < engine::LayerMask::LAYER_COUNT; ++i) {
        if (engine::LayerMask::layerToName(i).empty()) {
            engine::LayerMask::setLayerName(i, std::string(name));
            return i;
        }
    }
    return 0;
}

int mask(std::string_view name) { return 1 << layer(name); }

void ensure()
{
    for (const char* name : {BALL, FIREBALL, READY_AREA, RAYCAST_TARGET})
        layer(name);
    // The aiming surface is for rays only: nothing that flies through it needs to hear of it.
    const int aim = layer(RAYCAST_TARGET);
    for (int other = 0; other < engine::LayerMask::LAYER_COUNT; ++other)
        engine::Physics::ignoreLayerCollision(aim, other, true);
}

} // namespace GameLayers
