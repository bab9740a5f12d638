/*
 * Finds the obstacle field by asking the engine for the scene's instance.
 */
#include "core/ObstacleField.h"

#include "engine/object/Singleton.h"

ObstacleField* ObstacleField::Instance() { return engine::sceneInstance<ObstacleField>(); }
