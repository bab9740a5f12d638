/*
 * Drives the manager that turns obstacle types into live game objects and keeps the list of them.
 * The tests create objects through createObstacle, mostly by way of a small helper, and then read
 * the components' fields directly: component and tag, placement, physical body, and what a reset
 * restores. Others set the level's game type or the session's stock of fruits first, because the
 * counts of what is left and the handing out of fruits depend on that shared state. Clearing is
 * checked in two stages, since the list empties at once while the objects live on until the frame
 * ends.
 */
#include "targets/ObstacleManager.h"

#include "engine/physics/Physics.h"

#include "support/targets/LevelScene.h"
#include "targets/Can.h"
#include "targets/Cannon.h"
#include "targets/Drum.h"
#include "targets/HTargetManager.h"
#include "targets/MultiPanel.h"
#include "targets/ObstacleTemplates.h"
#include "targets/Panel.h"
#include "targets/PanelNG.h"
#include "targets/Parasuit.h"
#include "targets/Plates.h"
#include "targets/RTarget.h"

class ObstacleManagerTest : public LevelScene {
protected:
    // Places the marker on the same point as the object and leaves rotation, scale and the three
    // extra values neutral. Tests in which those values matter call createObstacle themselves.
    engine::GameObject* make(ObstacleType type, glm::vec3 pos = {0, 0, 10})
    {
        return manager->createObstacle(type, pos, {0, 0, 0}, {1, 1, 1}, pos, 1, 1, 1);
    }
};

TEST_F(ObstacleManagerTest, EveryTypeHasItsTemplate)
{
    const struct {
        ObstacleType type;
        // A component pointer converts to bool, so a plain lookup serves as the predicate. The
        // Cannon rows must look further: fruit launchers and bomb cannons share that component and
        // the tag "Iron", and differ in _isBomb, _type and the number of _fruits.
        std::function<bool(engine::GameObject&)> carries;
        const char* tag;
    } cases[] = {
        {Obstacle::CAN, [](auto& g) { return g.template getComponent<Can>(); }, "Obstacle"},
        {Obstacle::CAN_WOOD, [](auto& g) { return g.template getComponent<Can>(); }, "Obstacle"},
        {Obstacle::CAN_IRON, [](auto& g) { return g.template getComponent<Can>(); }, "Obstacle_Iron"},
        {Obstacle::PANEL3, [](auto& g) { return g.template getComponent<Panel>(); }, "Obstacle"},
        {Obstacle::PANEL7, [](auto& g) { return g.template getComponent<Panel>(); }, "Obstacle"},
        {Obstacle::PLATE, [](auto& g) { return g.template getComponent<Plates>(); }, "Obstacle"},
        {Obstacle::FRUITS_NORMAL, [](auto& g) { auto* c = g.template getComponent<Cannon>(); return c && !c->_isBomb && c->_fruits.size() == 6 && c->_type == Cannon::Normal; }, "Iron"},
        {Obstacle::RTARGET, [](auto& g) { return g.template getComponent<RTarget>(); }, "Obstacle"},
        {Obstacle::PARASUIT, [](auto& g) { return g.template getComponent<Parasuit>(); }, "Obstacle"},
        {Obstacle::HTARGET, [](auto& g) { return g.template getComponent<HTargetManager>(); }, "Obstacle"},
        {Obstacle::DRUM_S, [](auto& g) { return g.template getComponent<Drum>(); }, "Obstacle"},
        {Obstacle::DRUM_D, [](auto& g) { return g.template getComponent<Drum>(); }, "Obstacle"},
        {Obstacle::GROUND1, [](auto& g) { return g.template getComponent<Obstacle>(); }, "Obstacle"},
        {Obstacle::CANNON_NORMAL, [](auto& g) { auto* c = g.template getComponent<Cannon>(); return c && c->_isBomb && c->_fruits.size() == 1; }, "Iron"},
        {Obstacle::PANEL_H_NO_GRAVITY, [](auto& g) { return g.template getComponent<PanelNG>(); }, "Obstacle"},
        {Obstacle::CAN_WARNING, [](auto& g) { return g.template getComponent<Can>(); }, "Obstacle"},
        {Obstacle::MULTI_PANEL, [](auto& g) { return g.template getComponent<MultiPanel>(); }, "Obstacle"},
        {Obstacle::FRUITS_EVERY, [](auto& g) { auto* c = g.template getComponent<Cannon>(); return c && c->_type == Cannon::EveryTime; }, "Iron"},
        {Obstacle::CANNON_NEXT, [](auto& g) { auto* c = g.template getComponent<Cannon>(); return c && c->_isBomb && c->_type == Cannon::NextFruits; }, "Iron"},
        {Obstacle::PANEL_BLANK, [](auto& g) { return g.template getComponent<Panel>(); }, "Obstacle"},
    };
    for (const auto& c : cases) {
        engine::GameObject* go = make(c.type);
        // Has to be an ASSERT, because the lines after it dereference the object.
        ASSERT_NE(go, nullptr) << obstacleTypeName(c.type);
        EXPECT_TRUE(c.carries(*go)) << obstacleTypeName(c.type);
        EXPECT_EQ(go->tag(), c.tag) << obstacleTypeName(c.type);
        auto* o = go->getComponent<Obstacle>();
        EXPECT_EQ(o->_obstacleType, c.type);
        ASSERT_TRUE(o->_extPos);
        // The marker hangs under the object itself, so it follows when the object is moved.
        EXPECT_EQ(o->_extPos->transform().parent(), &go->transform());
    }
    // The cases above pick out some types. This loop walks every number below OBSTACLE_TYPE_COUNT,
    // so a type added without a path in the template table fails here.
    for (int t = 0; t < OBSTACLE_TYPE_COUNT; ++t)
        EXPECT_NE(engine::Templates::pathAt(ObstacleManager::TEMPLATE_TABLE, t), nullptr) << t;
}

TEST_F(ObstacleManagerTest, CreationPlacesMarkerAndValuesAndKeepsThePlacedPose)
{
    // Every argument differs from its neighbours, so swapped ones show up. The quarter turn and
    // the scale of 3 also separate world from local coordinates: the marker lies 3 units from the
    // object in the world, which is a local offset of length 1.
    const glm::vec3 pos{1, 2, 15}, rot{0, 90, 0}, scale{3, 3, 3}, ext{4, 2, 15};
    engine::GameObject* go = manager->createObstacle(Obstacle::PANEL4, pos, rot, scale, ext, 2.5f, 0.5f, 7.0f);
    auto* o = go->getComponent<Obstacle>();
    EXPECT_EQ(o->_resetPos, pos);
    EXPECT_EQ(o->_resetAngle, rot);
    EXPECT_EQ(go->transform().localScale(), scale);
    // Compares the world position. Had ext been stored as a local offset under the turned and
    // scaled parent, the marker would land far from it.
    EXPECT_NEAR(glm::distance(o->_extPos->transform().position(), ext), 0.0f, 1e-5f);
    EXPECT_EQ(o->_extraValue, 2.5f);
    EXPECT_EQ(o->_extraValue2, 0.5f);
    EXPECT_EQ(o->_extraValue3, 7.0f);
    // Being a child of the manager matters to the clearing test, which counts the manager's
    // children.
    EXPECT_EQ(go->transform().parent(), &manager->transform());

    // Position and angle are both spoilt, so the reset has to restore each of them.
    go->transform().setPosition({9, 9, 9});
    go->transform().setEulerAngles({45, 0, 0});
    manager->reset();
    EXPECT_NEAR(glm::distance(go->transform().position(), pos), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so a dot product of 1 or -1 means
    // equal. Hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(go->transform().rotation(), engine::quatFromEuler(rot))), 1.0f, 1e-5f);
    EXPECT_EQ(go->transform().localScale(), scale); // scale is no part of the reset pose

    engine::LogCapture quiet;
    // OBSTACLE_TYPE_COUNT is the first number past the valid types. The call must return null and
    // leave the list alone, which still holds just the panel from above.
    EXPECT_EQ(manager->createObstacle(static_cast<ObstacleType>(OBSTACLE_TYPE_COUNT), pos, rot, scale, ext, 1, 1, 1), nullptr);
    EXPECT_EQ(manager->_obstacles.size(), 1u);
}

TEST_F(ObstacleManagerTest, WhatCountsAsLeft)
{
    // What counts as left depends on the level's game type. On the can level a warning can is not
    // counted, and on the fruit level neither bombs nor cans are, only launchers that hold a
    // fruit.
    const struct {
        const char* name;
        GameManager::GameType level;
        std::vector<ObstacleType> placed;
        int fruitsLoaded; // fruit launchers given a fruit
        bool left;
        int fruits;
    } cases[] = {
        {"cans", GameManager::CAN, {Obstacle::CAN_WARNING, Obstacle::CAN_WOOD}, 0, true, 0},
        {"only warning cans", GameManager::CAN, {Obstacle::CAN_WARNING, Obstacle::CAN_WARNING}, 0, false, 0},
        {"no objects", GameManager::CAN, {}, 0, false, 0},
        {"bombs only", GameManager::FRUITS, {Obstacle::CANNON_NORMAL, Obstacle::CANNON_EVERY}, 0, false, 0},
        {"a fruit in play", GameManager::FRUITS, {Obstacle::CANNON_NORMAL, Obstacle::FRUITS_NORMAL, Obstacle::FRUITS_NEXT}, 1, true, 1},
        {"cans on a fruit level", GameManager::FRUITS, {Obstacle::CAN}, 0, false, 0},
    };
    for (const auto& c : cases) {
        // The manager is shared by the cases, so without this the objects of the case before would
        // be counted too.
        manager->clear(true);
        GameManager::Instance().gameType = c.level;
        int loaded = 0;
        for (ObstacleType t : c.placed) {
            engine::GameObject* go = make(t);
            if (auto* cannon = go->getComponent<Cannon>()) {
                // The first projectile is made active in bomb cannons and fruit launchers alike.
                // The case with bombs only thus shows that an active bomb does not keep the level
                // going.
                cannon->_fruits[0]->gameObject().setActive(true); // a bomb in the air
                // Launchers are loaded in the order they were placed until fruitsLoaded is used
                // up; -1 leaves one empty. With one fruit, FRUITS_NORMAL gets 0 because 0 < 1, and
                // FRUITS_NEXT gets -1 because 1 < 1 is false, so one fruit is left.
                if (!cannon->_isBomb)
                    cannon->setFruits(loaded++ < c.fruitsLoaded ? 0 : -1);
            }
        }
        EXPECT_EQ(manager->isLeftObstacle(), c.left) << c.name;
        EXPECT_EQ(manager->getLeftFruitsCount(), c.fruits) << c.name;
    }
}

TEST_F(ObstacleManagerTest, FruitsAreHandedOutLargestFirst)
{
    // Two fruits for three launchers, with a gap in the middle size: the second launcher must move
    // on to the small fruit and the third must go without.
    game->session().missionFruitB = 1;
    game->session().missionFruitM = 0;
    game->session().missionFruitS = 1;
    // The bomb cannon is created first, so handing fruits out by place in the list without looking
    // at _isBomb would waste one on it.
    Cannon* bomb = make(Obstacle::CANNON_NORMAL)->getComponent<Cannon>();
    Cannon* a = make(Obstacle::FRUITS_NORMAL)->getComponent<Cannon>();
    Cannon* b = make(Obstacle::FRUITS_NEXT)->getComponent<Cannon>();
    Cannon* c = make(Obstacle::FRUITS_EVERY)->getComponent<Cannon>();
    manager->setFruits();
    EXPECT_EQ(bomb->_selectFruits, -1);
    // Either of two indices will do for a size: 0 or 1 for the large fruit here, 4 or 5 for the
    // small one below.
    EXPECT_TRUE(a->_selectFruits == 0 || a->_selectFruits == 1) << a->_selectFruits;
    EXPECT_TRUE(b->_selectFruits == 4 || b->_selectFruits == 5) << b->_selectFruits;
    EXPECT_EQ(c->_selectFruits, -1);
    // Each fruit handed out is taken off the session's stock, so the three counters end at zero.
    EXPECT_EQ(game->session().missionFruitB + game->session().missionFruitM + game->session().missionFruitS, 0);
    EXPECT_EQ(manager->getLeftFruitsCount(), 2);
    // A launcher left empty must not show a fruit either.
    for (auto& f : c->_fruits)
        EXPECT_FALSE(f->gameObject().activeSelf());

    // A loaded launcher keeps its fruit; an emptied one takes nothing once the stock is gone.
    a->setFruits(-1);
    manager->setFruits();
    EXPECT_EQ(a->_selectFruits, -1);
    EXPECT_EQ(manager->getLeftFruitsCount(), 1);
}

TEST_F(ObstacleManagerTest, ClearingEmptiesTheLevelAtOnceForTheCounts)
{
    GameManager::Instance().gameType = GameManager::CAN;
    make(Obstacle::CAN);
    make(Obstacle::CAN_IRON);
    manager->clear(false);
    // The cans still exist at this point, so the answer has to come from the emptied list and not
    // from the scene.
    EXPECT_FALSE(manager->isLeftObstacle());
    EXPECT_TRUE(manager->_obstacles.empty());
    EXPECT_EQ(manager->transform().childCount(), 2); // gone at the end of the frame
    step();
    EXPECT_EQ(manager->transform().childCount(), 0);
}

TEST_F(ObstacleManagerTest, HandPlacedObjectsJoinTheList)
{
    // A scene builder lays out pieces under the manager before the manager wakes.
    ObstacleManager* m = [] {
        // The scope lasts until the lambda returns. The manager is added last, and finds the
        // pieces already under it when it wakes.
        engine::ConstructionScope scope;
        engine::GameObject* host = engine::GameObject::create("Board");
        engine::GameObject* piece = engine::GameObject::create("Ground", &host->transform());
        piece->addComponent<Obstacle>();
        engine::GameObject* off = engine::GameObject::create("Spare", &host->transform());
        off->addComponent<Obstacle>();
        // An inactive piece is passed over, which is why the list ends up with one entry and not
        // two.
        off->setActive(false);
        return host->addComponent<ObstacleManager>();
    }();
    EXPECT_EQ(m->_obstacles.size(), 1u);
}

TEST_F(ObstacleManagerTest, TemplatesCarryTheirPhysicalShape)
{
    // The kinds are told apart by two flags below: DYNAMIC has gravity and is not kinematic,
    // KINEMATIC is the reverse, and FLOATING has neither, so it can be pushed but does not fall.
    // NONE has no body at all.
    enum { NONE, DYNAMIC, KINEMATIC, FLOATING };
    const std::pair<ObstacleType, int> cases[] = {
        {Obstacle::CAN, DYNAMIC}, {Obstacle::CAN_IRON, DYNAMIC}, {Obstacle::CAN_WARNING, DYNAMIC}, {Obstacle::PANEL5, KINEMATIC}, {Obstacle::PLATE, KINEMATIC},
        {Obstacle::RTARGET, KINEMATIC}, {Obstacle::PARASUIT, KINEMATIC}, {Obstacle::HTARGET, KINEMATIC}, {Obstacle::DRUM_D, DYNAMIC}, {Obstacle::PILLAR, NONE},
        {Obstacle::GROUND, NONE}, {Obstacle::FRUITS_NORMAL, NONE}, {Obstacle::PANEL_H_NO_GRAVITY, FLOATING}, {Obstacle::MULTI_PANEL, KINEMATIC}};
    for (auto [type, kind] : cases) {
        engine::GameObject* go = make(type);
        // Searches the children as well, since a collider may sit below the root. Types without a
        // body need one too, or nothing could hit them.
        EXPECT_NE(go->getComponentInChildren<engine::Collider>(), nullptr) << obstacleTypeName(type);
        auto* body = go->getComponent<Obstacle>()->rBody();
        EXPECT_EQ(body != nullptr, kind != NONE) << obstacleTypeName(type);
        if (!body)
            continue;
        EXPECT_EQ(body->isKinematic(), kind == KINEMATIC) << obstacleTypeName(type);
        EXPECT_EQ(body->useGravity(), kind == DYNAMIC) << obstacleTypeName(type);
        EXPECT_GT(body->mass(), 0.0f);
    }
    // Every fruit and bomb flies on a body of its own.
    for (ObstacleType type : {Obstacle::FRUITS_EVERY, Obstacle::CANNON_EVERY})
        for (auto& f : make(type)->getComponent<Cannon>()->_fruits)
            EXPECT_NE(f->getComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(ObstacleManagerTest, ResetPutsAFallenCanBackAtRest)
{
    const glm::vec3 pos{0, 5, 10};
    auto* can = manager->createObstacle(Obstacle::CAN, pos, {0, 30, 0}, {1, 1, 1}, pos, 1, 1, 1)->getComponent<Can>();
    auto* panel = make(Obstacle::PANEL3, {3, 1, 10})->getComponent<Panel>();
    // Free fall at 9.81 m/s² covers about 1.2 m in half a second, which takes the can from 5 to
    // roughly 3.8 and so below the 4 asked for next.
    runSeconds(0.5);
    ASSERT_LT(can->transform().position().y, 4.0f); // it fell
    // A kinematic body does not fall by itself, so the panel is moved by hand to give the reset
    // something to undo.
    panel->transform().setPosition({6, 1, 10});
    manager->reset();
    EXPECT_NEAR(glm::distance(can->transform().position(), pos), 0.0f, 1e-5f);
    // A can left kinematic would hang in the air at height 5 instead of falling again.
    EXPECT_FALSE(can->rBody()->isKinematic());
    // Speed kept from the fall would carry the can off as soon as physics runs on.
    EXPECT_EQ(can->rBody()->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(panel->rBody()->isKinematic()); // kinematic by design stays so
    EXPECT_NEAR(panel->transform().position().x, 3.0f, 1e-5f);
}
