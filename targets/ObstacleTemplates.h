#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/ObstacleKinds.h"
#include "engine/object/GameObject.h"
#include "targets/Obstacle.h"

// The kit each kind's source pair builds its descriptor from: a root carrying the kind's
// component, its tag and an "ExtPos" marker child, and the parts of a physical shape.
namespace ObstacleTemplates {
constexpr const char* EXT_POS_NAME = "ExtPos";
// Puts every registered kind's template back (idempotent).
void registerAll();

// A root named after the kind, carrying T, tagged, with its ExtPos marker.
template <class T>
T* makeRoot(engine::GameObject*& root, const ObstacleKind& kind, const char* tag = "Obstacle")
{
    root = engine::GameObject::create(kind.name);
    root->setTag(tag);
    T* component = root->addComponent<T>();
    component->_obstacleType = kind.type;
    component->_extPos = engine::GameObject::create(EXT_POS_NAME, &root->transform());
    return component;
}

// The usual template: makeRoot, then the kind's shape.
template <class T>
engine::GameObject* buildTagged(const ObstacleKind& kind, const char* tag)
{
    engine::GameObject* root = nullptr;
    makeRoot<T>(root, kind, tag);
    if (kind.shape)
        kind.shape(*root);
    return root;
}

template <class T>
engine::GameObject* build(const ObstacleKind& kind)
{
    return buildTagged<T>(kind, "Obstacle");
}

// Moving targets are kinematic (their paths move them, balls do not); what a ball knocks over is
// dynamic; scenery has colliders and no body.
enum class Body { NONE, DYNAMIC, KINEMATIC, FLOATING };
void body(engine::GameObject& go, Body kind, float mass);
void box(engine::GameObject& go, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
void cylinder(engine::GameObject& go, float radius, float height, int axis);
void sphere(engine::GameObject& go, float radius);

// The bot aims at the object itself.
void aimAtSelf(engine::GameObject& root, std::vector<engine::GameObject*>& out);
} // namespace ObstacleTemplates
