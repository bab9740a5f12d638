#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/ObstacleField.h"
#include "core/ObstacleKinds.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "targets/Obstacle.h"

// Owns the objects of the current level: they are children of its object, created from the
// "Obstacle" template table by ObstacleType.
class ObstacleManager : public ObstacleField {
public:
    static constexpr const char* TEMPLATE_TABLE = ObstacleKinds::TEMPLATE_TABLE;

    static ObstacleManager* Instance();

    void awake() override;

    // Null when the type has no template: the record is skipped.
    engine::GameObject* createObstacle(ObstacleType type, const glm::vec3& pos, const glm::vec3& rotate,
                                       const glm::vec3& scale, const glm::vec3& extPos, float extValue,
                                       float extValue2, float extValue3) override;
    void finishPlaced(engine::GameObject& placed) override;
    void reset() override;
    bool isLeftObstacle() override;
    int getLeftFruitsCount() override;
    int targetCount() override;
    void setFruits() override;
    int getFruitsType();
    std::vector<ObjectRecord> placedRecords() override;
    void leftSpawnArea(engine::GameObject& leaving) override;

    void clear(bool immediate) override;

    // Components of type T under the manager, skipping children already on their way out.
    template <class T>
    std::vector<T*> beneath(bool includeInactive = false)
    {
        std::vector<T*> out;
        for (engine::Transform* child : transform().children()) {
            if (child->gameObject().isDestroyPending())
                continue;
            for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive))
                out.push_back(t);
        }
        return out;
    }

    // The game the placed objects play in; each is handed it as it is made.
    GameSession* session();

    std::vector<engine::Ref<Obstacle>> _obstacles;

private:
    engine::Ref<GameSession> _session;
};
