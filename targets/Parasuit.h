#pragma once
#include "targets/Obstacle.h"

// A falling parachutist carrying a bomb; created by the timed spawner.
class Parasuit : public Obstacle {
};
