#include "targets/ObstacleTemplates.h"

// The physical shapes arrive with the physics module; until then every template is body-less.
void addObstacleShape(engine::GameObject&, ObstacleType) {}
