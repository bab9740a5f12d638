#pragma once
#include <string_view>

// The physics layers the game names. Each gets the first free layer from 8 on the first call,
// so the game's folders can name their own in any order without clashing.
namespace GameLayers {
constexpr const char* BALL = "Ball";
constexpr const char* FIREBALL = "Fireball";
constexpr const char* READY_AREA = "ReadyArea";
constexpr const char* RAYCAST_TARGET = "RaycastTarget";

int layer(std::string_view name);
int mask(std::string_view name);
// Names every layer above.
void ensure();
} // namespace GameLayers
