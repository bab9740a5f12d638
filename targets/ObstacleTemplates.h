#pragma once
#include "engine/object/GameObject.h"
#include "targets/Obstacle.h"

// The object template of every ObstacleType, registered as "Obstacle/<NAME>" and listed in the
// "Obstacle" index table. Each builds the kind's component, its tag and an "ExtPos" marker child;
// the physical shape of each kind is added by addObstacleShape.
namespace ObstacleTemplates {
constexpr const char* EXT_POS_NAME = "ExtPos";
// Registers everything (idempotent; runs from a static initialiser too).
void registerAll();
}

// Colliders, rigid body and mass of one kind's template.
void addObstacleShape(engine::GameObject& root, ObstacleType type);
