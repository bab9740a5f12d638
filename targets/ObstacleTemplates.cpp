#include "targets/ObstacleTemplates.h"

#include "engine/physics/Physics.h"

namespace ObstacleTemplates {

using namespace engine;

void registerAll() { ObstacleKinds::registerTemplates(); }

void body(GameObject& go, Body kind, float mass)
{
    if (kind == Body::NONE)
        return;
    auto* rb = go.addComponent<Rigidbody>();
    rb->setMass(mass);
    rb->setIsKinematic(kind == Body::KINEMATIC);
    // A floating panel is knocked about by balls but never falls by itself; it stays level, or
    // the cans riding on it would slide off before any ball came.
    rb->setUseGravity(kind == Body::DYNAMIC);
    if (kind == Body::FLOATING)
        rb->setConstraints(RigidbodyConstraints::FREEZE_ROTATION);
}

void box(GameObject& go, glm::vec3 size, glm::vec3 center)
{
    auto* c = go.addComponent<BoxCollider>();
    c->setSize(size);
    c->setCenter(center);
}

void cylinder(GameObject& go, float radius, float height, int axis)
{
    auto* c = go.addComponent<CylinderCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    c->setDirection(axis);
    c->setCenter(axis == 1 ? glm::vec3(0.0f, height * 0.5f, 0.0f) : glm::vec3(0.0f));
}

void sphere(GameObject& go, float radius) { go.addComponent<SphereCollider>()->setRadius(radius); }

void aimAtSelf(GameObject& root, std::vector<GameObject*>& out) { out.push_back(&root); }

} // namespace ObstacleTemplates
