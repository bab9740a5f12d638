#include "targets/Parasuit.h"

#include "engine/physics/Physics.h"
#include "targets/ObstacleTemplates.h"

namespace {
using namespace ObstacleTemplates;

// The parachutist's capsule with its bomb hanging below.
void parachutist(engine::GameObject& root)
{
    auto* c = root.addComponent<engine::CapsuleCollider>();
    c->setRadius(0.25f);
    c->setHeight(1.2f);
    engine::GameObject* bomb = engine::GameObject::create("Bomb", &root.transform());
    bomb->setTag("Obstacle");
    bomb->transform().setLocalPosition({0.0f, -1.0f, 0.0f});
    sphere(*bomb, 0.3f);
    body(root, Body::KINEMATIC, 1.0f);
}

[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::PARASUIT,
    .name = "PARASUIT",
    .build = ObstacleTemplates::build<Parasuit>,
    .shape = parachutist,
    .look = "parachutist",
});
} // namespace
