#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 physics layers and their names. The engine names 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water" and 5 "UI"; the game names the rest at start-up.
class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;

    // -1 when no layer has that name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string layerToName(int layer);
    // Unknown names add nothing to the mask.
    static int getMask(std::initializer_list<std::string_view> names);
    static void setLayerName(int layer, std::string name);

    static bool contains(int mask, int layer) { return layer >= 0 && layer < LAYER_COUNT && (mask & (1 << layer)) != 0; }
};

} // namespace engine
