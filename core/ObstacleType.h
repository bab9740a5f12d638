#pragma once
#include <cstdint>

// The kind of a placed object; also the index of its template in the "Obstacle" table. The
// numbers are written into level files, so a kind keeps its number for good; a new kind goes
// last, just above OBSTACLE_TYPE_END. Obstacle inherits the names: Obstacle::CAN.
struct ObstacleTypes {
enum ObstacleType : std::int32_t {
    CAN = 0, CAN_WOOD = 1, CAN_IRON = 2, PANEL3 = 3, PANEL4 = 4, PANEL5 = 5, PANEL7 = 6, PLATE = 7,
    FRUITS_NORMAL = 8, RTARGET = 9, PARASUIT = 10, HTARGET = 11, DRUM_S = 12, DRUM_D = 13, PANEL_H = 14,
    PANEL_V = 15, PILLAR = 16, GROUND = 17, CANNON_NORMAL = 18, PANEL_H_NO_GRAVITY = 19, CAN_WARNING = 20,
    GROUND1 = 21, MULTI_PANEL = 22, FRUITS_NEXT = 23, FRUITS_EVERY = 24, CANNON_NEXT = 25, CANNON_EVERY = 26,
    PANEL_BLANK = 27,
    OBSTACLE_TYPE_END
};
};

using ObstacleType = ObstacleTypes::ObstacleType;

constexpr int OBSTACLE_TYPE_COUNT = ObstacleTypes::OBSTACLE_TYPE_END;

// "CAN", ...; null outside the enumeration or for a kind nobody registered.
const char* obstacleTypeName(int type);
