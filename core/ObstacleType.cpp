/*
 * Takes an obstacle type's name from its registered kind.
 */
#include "core/ObstacleType.h"

#include "core/ObstacleKinds.h"

const char* obstacleTypeName(int type)
{
    const ObstacleKind* kind = ObstacleKinds::find(type);
    return kind ? kind->name : nullptr;
}
