#include "targets/Plates.h"

#include "targets/ObstacleTemplates.h"

#include <string>

#include "engine/physics/Physics.h"
#include "targets/MovingPath.h"
#include "targets/Plate.h"

void Plates::init()
{
    Obstacle::init();
    if (_plates.empty()) {
        for (Plate* plate : gameObject().getComponentsInChildren<Plate>(true))
            _plates.emplace_back(plate);
    }
    for (auto& plate : _plates) {
        if (plate)
            plate->_parent = this;
    }
    takePath(*this, _path);
}

void Plates::update() { followPath(*this, _path); }

void Plates::buildRow(engine::GameObject& root)
{
    Plates* row = root.getComponent<Plates>();
    // The row moves on its path and pushes what it meets; balls never move it.
    auto* rb = root.addComponent<engine::Rigidbody>();
    rb->setMass(2.0f);
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    for (int i = 0; i < ROW_SIZE; ++i) {
        engine::GameObject* go = engine::GameObject::create("Plate" + std::to_string(i), &root.transform());
        go->setTag("Obstacle");
        go->transform().setLocalPosition(
            {(static_cast<float>(i) - (ROW_SIZE - 1) * 0.5f) * PLATE_WIDTH, PLATE_WIDTH * 0.5f, 0.0f});
        auto* c = go->addComponent<engine::BoxCollider>();
        // Deep enough that a full-power ball cannot step over it between two physics steps.
        c->setSize({PLATE_WIDTH * 0.9f, PLATE_WIDTH * 0.9f, 0.8f});
        c->setIsTrigger(true);
        auto* plate = go->addComponent<Plate>();
        plate->_effectPlate = "Effect/Shatter";
        if (row)
            row->_plates.emplace_back(plate);
    }
}

namespace {
[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::PLATE,
    .name = "PLATE",
    .build = ObstacleTemplates::build<Plates>,
    .shape = Plates::buildRow,
    // Broken plates score; the level counts the score, not the plates still up.
    .aimAt = [](engine::GameObject& root, std::vector<engine::GameObject*>& out) {
        for (Plate* plate : root.getComponentsInChildren<Plate>())
            out.push_back(&plate->gameObject());
    },
    .look = "plates",
});
} // namespace
