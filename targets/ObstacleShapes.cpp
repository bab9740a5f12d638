#include "engine/physics/Physics.h"
#include "targets/Cannon.h"
#include "targets/ObstacleTemplates.h"
#include "targets/Plates.h"

// The physical shape of each kind. Sizes are in metres, masses in kilograms; levels place the
// objects and may scale them. Moving targets are kinematic (their paths move them, balls do not);
// what a ball knocks over is dynamic; scenery has colliders and no body.
namespace {

using namespace engine;

enum class Body { NONE, DYNAMIC, KINEMATIC, FLOATING };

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

void box(GameObject& go, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f))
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

void sphere(GameObject& go, float radius)
{
    go.addComponent<SphereCollider>()->setRadius(radius);
}

// Fruits: big, big, middle, middle, small, small; a bomb launcher's one bomb.
void projectiles(GameObject& root)
{
    Cannon* cannon = root.getComponent<Cannon>();
    if (!cannon)
        return;
    static const float fruitRadius[] = {0.3f, 0.3f, 0.22f, 0.22f, 0.15f, 0.15f};
    for (std::size_t i = 0; i < cannon->_fruits.size(); ++i) {
        GameObject& f = cannon->_fruits[i]->gameObject();
        sphere(f, cannon->_isBomb ? 0.25f : fruitRadius[i < 6 ? i : 5]);
        body(f, Body::DYNAMIC, cannon->_isBomb ? 0.5f : 0.3f);
    }
}

} // namespace

void addObstacleShape(GameObject& root, ObstacleType type)
{
    switch (type) {
    case Obstacle::CAN:
    case Obstacle::CAN_WARNING:
        cylinder(root, 0.3f, 0.8f, 1);
        body(root, Body::DYNAMIC, 0.5f);
        break;
    case Obstacle::CAN_WOOD:
        cylinder(root, 0.3f, 0.8f, 1);
        body(root, Body::DYNAMIC, 1.0f);
        break;
    case Obstacle::CAN_IRON:
        cylinder(root, 0.3f, 0.8f, 1);
        body(root, Body::DYNAMIC, 3.0f);
        break;
    case Obstacle::PANEL3:
    case Obstacle::PANEL4:
    case Obstacle::PANEL5:
    case Obstacle::PANEL7:
    case Obstacle::PANEL_BLANK:
        box(root, {3.0f, 2.0f, 0.2f}, {0.0f, 1.0f, 0.0f});
        body(root, Body::KINEMATIC, 5.0f);
        break;
    case Obstacle::PLATE:
        Plates::buildRow(root);
        break;
    case Obstacle::FRUITS_NORMAL:
    case Obstacle::FRUITS_NEXT:
    case Obstacle::FRUITS_EVERY:
    case Obstacle::CANNON_NORMAL:
    case Obstacle::CANNON_NEXT:
    case Obstacle::CANNON_EVERY:
        box(root, {0.8f, 0.8f, 0.8f}, {0.0f, 0.4f, 0.0f});
        projectiles(root);
        break;
    case Obstacle::RTARGET:
        cylinder(root, 0.6f, 0.1f, 2);
        body(root, Body::KINEMATIC, 1.0f);
        break;
    case Obstacle::PARASUIT: {
        auto* c = root.addComponent<CapsuleCollider>();
        c->setRadius(0.25f);
        c->setHeight(1.2f);
        GameObject* bomb = GameObject::create("Bomb", &root.transform());
        bomb->setTag("Obstacle");
        bomb->transform().setLocalPosition({0.0f, -1.0f, 0.0f});
        sphere(*bomb, 0.3f);
        body(root, Body::KINEMATIC, 1.0f);
        break;
    }
    case Obstacle::HTARGET:
        box(root, {4.0f, 1.0f, 0.1f});
        body(root, Body::KINEMATIC, 2.0f);
        break;
    case Obstacle::DRUM_S:
    case Obstacle::DRUM_D:
        cylinder(root, 0.5f, 0.9f, 0);
        body(root, Body::DYNAMIC, 3.0f);
        break;
    case Obstacle::PANEL_H:
        box(root, {2.0f, 0.1f, 1.0f});
        break;
    case Obstacle::PANEL_V:
        box(root, {2.0f, 1.0f, 0.1f}, {0.0f, 0.5f, 0.0f});
        break;
    case Obstacle::PILLAR:
        box(root, {0.3f, 2.0f, 0.3f}, {0.0f, 1.0f, 0.0f});
        break;
    case Obstacle::GROUND:
    case Obstacle::GROUND1:
        box(root, {10.0f, 0.2f, 10.0f}, {0.0f, -0.1f, 0.0f});
        break;
    case Obstacle::PANEL_H_NO_GRAVITY:
        box(root, {2.0f, 0.1f, 1.0f});
        body(root, Body::FLOATING, 1.0f);
        break;
    case Obstacle::MULTI_PANEL:
        box(root, {5.0f, 5.0f, 0.2f}, {0.0f, 2.5f, 0.0f});
        body(root, Body::KINEMATIC, 10.0f);
        break;
    }
}
