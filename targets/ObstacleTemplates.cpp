#include "targets/ObstacleTemplates.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Templates.h"
#include "targets/Can.h"
#include "targets/Cannon.h"
#include "targets/Drum.h"
#include "targets/Fruits.h"
#include "targets/HTargetManager.h"
#include "targets/MultiPanel.h"
#include "targets/ObstacleManager.h"
#include "targets/Panel.h"
#include "targets/PanelNG.h"
#include "targets/Parasuit.h"
#include "targets/Plates.h"
#include "targets/RTarget.h"

namespace {

using engine::GameObject;

template <class T>
T* makeRoot(GameObject*& root, ObstacleType type)
{
    root = GameObject::create(obstacleTypeName(type));
    root->setTag(type == Obstacle::CAN_IRON ? "Obstacle_Iron" : "Obstacle");
    T* kind = root->addComponent<T>();
    kind->_obstacleType = type;
    GameObject* ext = GameObject::create(ObstacleTemplates::EXT_POS_NAME, &root->transform());
    kind->_extPos = ext;
    return kind;
}

template <class T>
GameObject* build(ObstacleType type)
{
    GameObject* root = nullptr;
    makeRoot<T>(root, type);
    addObstacleShape(*root, type);
    return root;
}

// Six fruits (two of each size, largest first) or one bomb, each a child of its launcher.
GameObject* buildCannon(ObstacleType type, Cannon::CannonType cannonType, bool isBomb)
{
    GameObject* root = nullptr;
    Cannon* cannon = makeRoot<Cannon>(root, type);
    cannon->_type = cannonType;
    cannon->_isBomb = isBomb;
    const int count = isBomb ? 1 : 6;
    for (int i = 0; i < count; ++i) {
        GameObject* f = GameObject::create(isBomb ? "Bomb" : "Fruit" + std::to_string(i), &root->transform());
        f->setTag("Obstacle");
        auto* fruit = f->addComponent<Fruits>();
        fruit->_cannon = cannon;
        cannon->_fruits.emplace_back(fruit);
        // Loaded launchers show one fruit; an idle one none. The bomb stays out until armed.
        f->setActive(false);
    }
    addObstacleShape(*root, type);
    return root;
}

struct Kind {
    ObstacleType type;
    std::function<GameObject*()> builder;
};

std::vector<Kind> kinds()
{
    return {
        {Obstacle::CAN, [] { return build<Can>(Obstacle::CAN); }},
        {Obstacle::CAN_WOOD, [] { return build<Can>(Obstacle::CAN_WOOD); }},
        {Obstacle::CAN_IRON, [] { return build<Can>(Obstacle::CAN_IRON); }},
        {Obstacle::PANEL3, [] { return build<Panel>(Obstacle::PANEL3); }},
        {Obstacle::PANEL4, [] { return build<Panel>(Obstacle::PANEL4); }},
        {Obstacle::PANEL5, [] { return build<Panel>(Obstacle::PANEL5); }},
        {Obstacle::PANEL7, [] { return build<Panel>(Obstacle::PANEL7); }},
        {Obstacle::PLATE, [] { return build<Plates>(Obstacle::PLATE); }},
        {Obstacle::FRUITS_NORMAL, [] { return buildCannon(Obstacle::FRUITS_NORMAL, Cannon::Normal, false); }},
        {Obstacle::RTARGET, [] { return build<RTarget>(Obstacle::RTARGET); }},
        {Obstacle::PARASUIT, [] { return build<Parasuit>(Obstacle::PARASUIT); }},
        {Obstacle::HTARGET, [] { return build<HTargetManager>(Obstacle::HTARGET); }},
        {Obstacle::DRUM_S, [] { return build<Drum>(Obstacle::DRUM_S); }},
        {Obstacle::DRUM_D, [] { return build<Drum>(Obstacle::DRUM_D); }},
        {Obstacle::PANEL_H, [] { return build<Obstacle>(Obstacle::PANEL_H); }},
        {Obstacle::PANEL_V, [] { return build<Obstacle>(Obstacle::PANEL_V); }},
        {Obstacle::PILLAR, [] { return build<Obstacle>(Obstacle::PILLAR); }},
        {Obstacle::GROUND, [] { return build<Obstacle>(Obstacle::GROUND); }},
        {Obstacle::CANNON_NORMAL, [] { return buildCannon(Obstacle::CANNON_NORMAL, Cannon::Normal, true); }},
        {Obstacle::PANEL_H_NO_GRAVITY, [] { return build<PanelNG>(Obstacle::PANEL_H_NO_GRAVITY); }},
        {Obstacle::CAN_WARNING, [] { return build<Can>(Obstacle::CAN_WARNING); }},
        {Obstacle::GROUND1, [] { return build<Obstacle>(Obstacle::GROUND1); }},
        {Obstacle::MULTI_PANEL, [] { return build<MultiPanel>(Obstacle::MULTI_PANEL); }},
        {Obstacle::FRUITS_NEXT, [] { return buildCannon(Obstacle::FRUITS_NEXT, Cannon::NextFruits, false); }},
        {Obstacle::FRUITS_EVERY, [] { return buildCannon(Obstacle::FRUITS_EVERY, Cannon::EveryTime, false); }},
        {Obstacle::CANNON_NEXT, [] { return buildCannon(Obstacle::CANNON_NEXT, Cannon::NextFruits, true); }},
        {Obstacle::CANNON_EVERY, [] { return buildCannon(Obstacle::CANNON_EVERY, Cannon::EveryTime, true); }},
        {Obstacle::PANEL_BLANK, [] { return build<Panel>(Obstacle::PANEL_BLANK); }},
    };
}

} // namespace

void ObstacleTemplates::registerAll()
{
    std::vector<std::string> table(OBSTACLE_TYPE_COUNT);
    for (auto& k : kinds()) {
        const std::string path = std::string("Obstacle/") + obstacleTypeName(k.type);
        engine::Templates::registerTemplate(path, [type = k.type, builder = k.builder] {
            GameObject* root = builder();
            if (root && ObstacleTemplates::decorate)
                ObstacleTemplates::decorate(*root, type);
            return root;
        });
        table[static_cast<std::size_t>(k.type)] = path;
    }
    engine::Templates::setTable(ObstacleManager::TEMPLATE_TABLE, std::move(table));
}

namespace {
[[maybe_unused]] const bool registered = (ObstacleTemplates::registerAll(), true);
}
