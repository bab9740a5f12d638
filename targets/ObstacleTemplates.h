#pragma once
#include <functional>

#include "engine/object/GameObject.h"
#include "targets/Obstacle.h"

// The object template of every ObstacleType, registered as "Obstacle/<NAME>" and listed in the
// "Obstacle" index table. Each builds the kind's component, its tag and an "ExtPos" marker child;
// the physical shape of each kind is added by addObstacleShape.
namespace ObstacleTemplates {
constexpr const char* EXT_POS_NAME = "ExtPos";
// Registers everything (idempotent; runs from a static initialiser too).
void registerAll();
// Where a windowed build gives each built template its looks, once its shape is in place.
// Empty headless, so tests and bots build bare physics objects.
inline std::function<void(engine::GameObject&, ObstacleType)> decorate;
}

// Colliders, rigid body and mass of one kind's template.
void addObstacleShape(engine::GameObject& root, ObstacleType type);
