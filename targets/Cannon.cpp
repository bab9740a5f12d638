#include "targets/Cannon.h"

#include "targets/ObstacleTemplates.h"
#include <string>
#include "engine/physics/Physics.h"
#include "targets/Fruits.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Random.h"

void Cannon::setFruits(int type)
{
    _selectFruits = (type >= 0 && type <= 2) ? type * 2 + engine::Random::range(0, 1) : -1;
    for (std::size_t i = 0; i < _fruits.size(); ++i) {
        if (Fruits* f = _fruits[i].get())
            f->gameObject().setActive(static_cast<int>(i) == _selectFruits);
    }
}

namespace {
using namespace ObstacleTemplates;

// Six fruits (two of each size, largest first) or one bomb, each a child of its launcher.
engine::GameObject* buildCannon(const ObstacleKind& kind, Cannon::CannonType cannonType, bool isBomb)
{
    engine::GameObject* root = nullptr;
    Cannon* cannon = makeRoot<Cannon>(root, kind);
    cannon->_type = cannonType;
    cannon->_isBomb = isBomb;
    const int count = isBomb ? 1 : 6;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* f =
            engine::GameObject::create(isBomb ? "Bomb" : "Fruit" + std::to_string(i), &root->transform());
        f->setTag("Obstacle");
        auto* fruit = f->addComponent<Fruits>();
        fruit->_cannon = cannon;
        cannon->_fruits.emplace_back(fruit);
        // Loaded launchers show one fruit; an idle one none. The bomb stays out until armed.
        f->setActive(false);
    }
    kind.shape(*root);
    return root;
}

// The launcher's box, and its fruits (big, big, middle, middle, small, small) or its one bomb.
void launcherShape(engine::GameObject& root)
{
    box(root, {0.8f, 0.8f, 0.8f}, {0.0f, 0.4f, 0.0f});
    Cannon* cannon = root.getComponent<Cannon>();
    if (!cannon)
        return;
    static const float fruitRadius[] = {0.3f, 0.3f, 0.22f, 0.22f, 0.15f, 0.15f};
    for (std::size_t i = 0; i < cannon->_fruits.size(); ++i) {
        engine::GameObject& f = cannon->_fruits[i]->gameObject();
        sphere(f, cannon->_isBomb ? 0.25f : fruitRadius[i < 6 ? i : 5]);
        body(f, Body::DYNAMIC, cannon->_isBomb ? 0.5f : 0.3f);
    }
}

ObstacleKind launcher(ObstacleType type, const char* name, Cannon::CannonType cannonType, bool isBomb)
{
    return {.type = type,
            .name = name,
            .build = [=](const ObstacleKind& k) { return buildCannon(k, cannonType, isBomb); },
            .shape = launcherShape,
            .look = "cannon"};
}

[[maybe_unused]] const bool registered =
    ObstacleKinds::add(launcher(Obstacle::FRUITS_NORMAL, "FRUITS_NORMAL", Cannon::Normal, false)) &&
    ObstacleKinds::add(launcher(Obstacle::FRUITS_NEXT, "FRUITS_NEXT", Cannon::NextFruits, false)) &&
    ObstacleKinds::add(launcher(Obstacle::FRUITS_EVERY, "FRUITS_EVERY", Cannon::EveryTime, false)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_NORMAL, "CANNON_NORMAL", Cannon::Normal, true)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_NEXT, "CANNON_NEXT", Cannon::NextFruits, true)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_EVERY, "CANNON_EVERY", Cannon::EveryTime, true));
} // namespace
