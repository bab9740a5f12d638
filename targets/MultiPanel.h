#pragma once
#include "targets/Obstacle.h"

// The board of the two-player and online modes; built by code, never by a level file.
class MultiPanel : public Obstacle {
};
