#include "core/ObstacleType.h"

const char* obstacleTypeName(int type)
{
    static const char* names[OBSTACLE_TYPE_COUNT] = {
        "CAN", "CAN_WOOD", "CAN_IRON", "PANEL3", "PANEL4", "PANEL5", "PANEL7", "PLATE", "FRUITS_NORMAL", "RTARGET",
        "PARASUIT", "HTARGET", "DRUM_S", "DRUM_D", "PANEL_H", "PANEL_V", "PILLAR", "GROUND", "CANNON_NORMAL",
        "PANEL_H_NO_GRAVITY", "CAN_WARNING", "GROUND1", "MULTI_PANEL", "FRUITS_NEXT", "FRUITS_EVERY", "CANNON_NEXT",
        "CANNON_EVERY", "PANEL_BLANK"};
    return type >= 0 && type < OBSTACLE_TYPE_COUNT ? names[type] : nullptr;
}
