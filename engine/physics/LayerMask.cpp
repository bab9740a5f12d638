/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks.
 * Lookups and renames share that table, so a rename shows in later lookups but not in masks
 * already built.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, LayerMask::LAYER_COUNT>& names()
{
    static std::array<std::string, LayerMask::LAYER_COUNT> n = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> d;
        d[0] = "Default";
        d[1] = "TransparentFX";
        d[2] = "Ignore Raycast";
        d[4] = "Water";
        d[5] = "UI";
        return d;
    }();
    return n;
}

} // namespace

int LayerMask::nameToLayer(std::string_view name)
{
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, slot 3 at the start.
    if (name.empty())
        return -1;
    const auto& n = names();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (n[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

std::string LayerMask::layerToName(int layer)
{
    if (layer < 0 || layer >= LAYER_COUNT)
        return {};
    return names()[static_cast<std::size_t>(layer)];
}

int LayerMask::getMask(std::initializer_list<std::string_view> list)
{
    // Unsigned, so that layer 31 can be shifted in; "Water" and "UI" give 16 + 32 = 48.
    unsigned mask = 0;
    for (std::string_view name : list) {
        if (const int layer = nameToLayer(name); layer >= 0)
            mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::setLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= LAYER_COUNT)
        return;
    names()[static_cast<std::size_t>(layer)] = std::move(name);
}

} // namespace engine
