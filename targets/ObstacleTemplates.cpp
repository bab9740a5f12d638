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
    root->setTag(type == CAN_IRON ? "Obstacle_Iron" : "Obstacle");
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
        {CAN, [] { return build<Can>(CAN); }},
        {CAN_WOOD, [] { return build<Can>(CAN_WOOD); }},
        {CAN_IRON, [] { return build<Can>(CAN_IRON); }},
        {PANEL3, [] { return build<Panel>(PANEL3); }},
        {PANEL4, [] { return build<Panel>(PANEL4); }},
        {PANEL5, [] { return build<Panel>(PANEL5); }},
        {PANEL7, [] { return build<Panel>(PANEL7); }},
        {PLATE, [] { return build<Plates>(PLATE); }},
        {FRUITS_NORMAL, [] { return buildCannon(FRUITS_NORMAL, Cannon::Normal, false); }},
        {RTARGET, [] { return build<RTarget>(RTARGET); }},
        {PARASUIT, [] { return build<Parasuit>(PARASUIT); }},
        {HTARGET, [] { return build<HTargetManager>(HTARGET); }},
        {DRUM_S, [] { return build<Drum>(DRUM_S); }},
        {DRUM_D, [] { return build<Drum>(DRUM_D); }},
        {PANEL_H, [] { return build<Obstacle>(PANEL_H); }},
        {PANEL_V, [] { return build<Obstacle>(PANEL_V); }},
        {PILLAR, [] { return build<Obstacle>(PILLAR); }},
        {GROUND, [] { return build<Obstacle>(GROUND); }},
        {CANNON_NORMAL, [] { return buildCannon(CANNON_NORMAL, Cannon::Normal, true); }},
        {PANEL_H_NO_GRAVITY, [] { return build<PanelNG>(PANEL_H_NO_GRAVITY); }},
        {CAN_WARNING, [] { return build<Can>(CAN_WARNING); }},
        {GROUND1, [] { return build<Obstacle>(GROUND1); }},
        {MULTI_PANEL, [] { return build<MultiPanel>(MULTI_PANEL); }},
        {FRUITS_NEXT, [] { return buildCannon(FRUITS_NEXT, Cannon::NextFruits, false); }},
        {FRUITS_EVERY, [] { return buildCannon(FRUITS_EVERY, Cannon::EveryTime, false); }},
        {CANNON_NEXT, [] { return buildCannon(CANNON_NEXT, Cannon::NextFruits, true); }},
        {CANNON_EVERY, [] { return buildCannon(CANNON_EVERY, Cannon::EveryTime, true); }},
        {PANEL_BLANK, [] { return build<Panel>(PANEL_BLANK); }},
    };
}

} // namespace

void ObstacleTemplates::registerAll()
{
    std::vector<std::string> table(OBSTACLE_TYPE_COUNT);
    for (auto& k : kinds()) {
        const std::string path = std::string("Obstacle/") + obstacleTypeName(k.type);
        engine::Templates::registerTemplate(path, k.builder);
        table[static_cast<std::size_t>(k.type)] = path;
    }
    engine::Templates::setTable(ObstacleManager::TEMPLATE_TABLE, std::move(table));
}

namespace {
[[maybe_unused]] const bool registered = (ObstacleTemplates::registerAll(), true);
}
