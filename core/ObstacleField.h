#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/ObjectList.h"
#include "core/ObstacleType.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

// The objects of the current level as the loader and the play controller see them. The targets
// layer above provides the one in the scene; the game only places, counts and writes them back.
class ObstacleField : public engine::Component {
public:
    // The one in the scene, or null.
    static ObstacleField* Instance();

    // Null when the type has no template: the record is skipped.
    virtual engine::GameObject* createObstacle(ObstacleType type, const glm::vec3& pos, const glm::vec3& rotate,
                                               const glm::vec3& scale, const glm::vec3& extPos, float extValue,
                                               float extValue2, float extValue3) = 0;
    // After a level record is placed in play: the kind's extra data and its own after-load step.
    virtual void finishPlaced(engine::GameObject& placed) = 0;
    // Disables every listed obstacle, destroys every child (at once when `immediate`), empties the list.
    virtual void clear(bool immediate) = 0;
    virtual void reset() = 0;
    // Loads the fruit launchers from the level's fruit mission.
    virtual void setFruits() = 0;
    // Whether anything the player must knock down still stands (fruits on fruit levels).
    virtual bool isLeftObstacle() = 0;
    virtual int getLeftFruitsCount() = 0;
    // Knock-down targets in the scene, standing or fallen.
    virtual int targetCount() = 0;
    // Every active object as a level record, for writing the level back.
    virtual std::vector<ObjectRecord> placedRecords() = 0;
    // Something left the drum spawn area.
    virtual void leftSpawnArea(engine::GameObject& leaving) = 0;
};
