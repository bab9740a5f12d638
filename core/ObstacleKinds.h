#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/ObstacleType.h"

namespace engine {
class GameObject;
}

// Everything the game knows about one kind of placed object, in one place. Each kind's own
// source pair under targets/ registers its descriptor; the app dresses it through `dress`.
struct ObstacleKind {
    ObstacleType type = ObstacleTypes::CAN;
    const char* name = "";
    // The template: the kind's component, its tag and ExtPos marker, then `shape`.
    std::function<engine::GameObject*(const ObstacleKind&)> build;
    // Colliders, rigid body and mass (sizes in metres, masses in kilograms).
    std::function<void(engine::GameObject&)> shape;
    // A knock-down target: while one stands the level is not cleared, and the HUD counts it.
    bool isTarget = false;
    // Runs in play once the level record's values are in place.
    std::function<void(engine::GameObject&)> afterLoad;
    // The pieces the bot aims at while the kind stands; none when it is not aimed at.
    std::function<void(engine::GameObject&, std::vector<engine::GameObject*>&)> aimAt;
    // For a piece that moves: where it will stand `seconds` from now (the bot adds its collider's
    // offset), or none when it is no use throwing for that moment. Unset: the piece is aimed at
    // where it stands.
    std::function<std::optional<glm::vec3>(engine::GameObject& piece, float seconds)> lead;
    // The look the app gives it, by name ("can/wood", "board/3x3", "paint/7A9A4A"...).
    const char* look = "";
    // Set by a build that draws; empty headless, so tests and bots build bare physics objects.
    std::function<void(engine::GameObject&, const ObstacleKind&)> dress;
};

// The registry of kinds, also the "Obstacle" template table ("Obstacle/<NAME>" by type).
class ObstacleKinds {
public:
    static constexpr const char* TEMPLATE_TABLE = "Obstacle";

    // Registers a kind and its template; a later registration of the same type replaces it.
    static bool add(ObstacleKind kind);
    // Null for a type nobody registered.
    static ObstacleKind* find(int type);
    // Every registered kind, by type.
    static std::vector<ObstacleKind*> all();
    // Puts every kind's template back (after the template registry was emptied).
    static void registerTemplates();
    static bool isTarget(int type)
    {
        const ObstacleKind* k = find(type);
        return k && k->isTarget;
    }
};
